#pragma once

#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the window opens and how large its client area is.
struct TWindowPlacement {
    QPoint FramePosition; // the top-left corner of the frame, in desktop pixels
    QSize ClientSize;

    bool operator==(const TWindowPlacement&) const = default;
};

// The designed place when the whole window, frame included, lies inside the
// available area of one screen (panels excluded); otherwise centred on the
// primary screen's available area, shrunk to it where it is larger. A window
// that opens partly or wholly off-screen cannot be used, and one taller than
// the screen hides its buttons.
TWindowPlacement PlaceWindow(QPoint DesignedFramePosition, QSize DesignedClientSize, const QMargins& Frame,
                             const QList<QRect>& AvailableAreas, const QRect& PrimaryAvailableArea);
