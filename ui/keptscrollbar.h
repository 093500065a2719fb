#pragma once

#include <QPixmap>
#include <QRect>
#include <QScrollBar>
#include <QSize>

// A scroll bar that keeps a picture of itself and draws that while its look
// stays the same. A list that is filled repaints its scroll bars with every
// batch of rows (Qt lays the table out again and repaints the bars'
// container), while the handles stay where they are; and the style's fills
// and lines make the window's thread wait for Qt's drawing threads, which a
// machine busy reading a drop runs late. A vertical bar's picture is drawn
// a few rows at a time, which keeps those threads out of it too. With a part held
// down, the bar paints itself as usual.
class TKeptScrollBar final : public QScrollBar {
public:
    explicit TKeptScrollBar(Qt::Orientation Orientation, QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    // What the picture of the bar depends on.
    struct TLook {
        QSize Size;
        qreal PixelRatio = 0;
        QRect Handle;
        int Value = 0;
        // Not the range itself: a list that grows changes it at every
        // batch of rows, while the bar looks the same.
        bool AtMinimum = false;
        bool AtMaximum = false;
        int State = 0;
        int Lit = 0;
        qint64 Palette = 0;
        const void* Style = nullptr;
        bool operator==(const TLook&) const = default;
    };

    TLook Kept_;
    QPixmap Picture_;
};
