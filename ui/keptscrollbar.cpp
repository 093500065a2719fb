#include "ui/keptscrollbar.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TKeptScrollBar::TKeptScrollBar(Qt::Orientation Orientation, QWidget* Parent) : QScrollBar(Orientation, Parent) {}

void TKeptScrollBar::paintEvent(QPaintEvent* Event)
{
    // A part held down is drawn sunken, which only the bar itself knows.
    if (underMouse() && QGuiApplication::mouseButtons() != Qt::NoButton) {
        Picture_ = QPixmap();
        QScrollBar::paintEvent(Event);
        return;
    }
    // As QScrollBar paints itself when nothing is held down: the part under
    // the pointer lit.
    QStyleOptionSlider Option;
    initStyleOption(&Option);
    Option.subControls = QStyle::SC_All;
    Option.activeSubControls =
        underMouse() ? style()->hitTestComplexControl(QStyle::CC_ScrollBar, &Option, mapFromGlobal(QCursor::pos()), this)
                     : QStyle::SC_None;
    const qreal PixelRatio = devicePixelRatioF();
    const TLook Look{size(),
                     PixelRatio,
                     style()->subControlRect(QStyle::CC_ScrollBar, &Option, QStyle::SC_ScrollBarSlider, this),
                     Option.sliderValue,
                     Option.sliderValue <= Option.minimum,
                     Option.sliderValue >= Option.maximum,
                     static_cast<int>(Option.state),
                     static_cast<int>(Option.activeSubControls),
                     palette().cacheKey(),
                     style()};
    if (Picture_.isNull() || !(Look == Kept_)) {
        Picture_ = QPixmap(size() * PixelRatio);
        Picture_.setDevicePixelRatio(PixelRatio);
        Picture_.fill(Qt::transparent);
        QPainter Painter(&Picture_);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &Option, &Painter, this);
        Kept_ = Look;
    }
    QPainter(this).drawPixmap(0, 0, Picture_);
}
