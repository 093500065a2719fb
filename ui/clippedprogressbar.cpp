/*
 * Draws the bar from its current state through the widget's style, under a clip.
 */
#include "ui/clippedprogressbar.h"

#include <QStyleOptionProgressBar>
#include <QStylePainter>

void TClippedProgressBar::paintEvent(QPaintEvent*)
{
    QStylePainter Painter(this);
    // The clip is the whole widget, so no visible part is lost; it must precede drawControl.
    Painter.setClipRect(rect());
    QStyleOptionProgressBar Option;
    initStyleOption(&Option);
    Painter.drawControl(QStyle::CE_ProgressBar, Option);
}
