#include "ui/keptscrollbar.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

// The rows of a vertical bar's picture drawn at a time. Qt's raster engine
// hands a fill of about a hundred lines or more to its own drawing threads
// and waits for them; on pictures this short (64 lines at twice the size) the
// style's tall fills and lines stay on the window's thread.
constexpr int PieceRows = 32;

} // namespace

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
        if (orientation() == Qt::Horizontal) {
            // Clipping keeps a short bar's lines on this thread (not a tall
            // bar's fills); drawn in pieces along its length, a horizontal
            // bar came out a few pixels apart from the style's own.
            Painter.setClipRect(rect());
            style()->drawComplexControl(QStyle::CC_ScrollBar, &Option, &Painter, this);
        } else {
            Painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (int Top = 0; Top < height(); Top += PieceRows) {
                QImage Piece(QSize(width(), PieceRows) * PixelRatio, QImage::Format_ARGB32_Premultiplied);
                Piece.setDevicePixelRatio(PixelRatio);
                Piece.fill(Qt::transparent);
                QPainter PiecePainter(&Piece);
                PiecePainter.translate(0, -Top);
                style()->drawComplexControl(QStyle::CC_ScrollBar, &Option, &PiecePainter, this);
                PiecePainter.end();
                Painter.drawImage(QPoint(0, Top), Piece);
            }
        }
        Kept_ = Look;
    }
    QPainter(this).drawPixmap(0, 0, Picture_);
}
