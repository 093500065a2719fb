/*
 * Tests the fit and centres the window by its frame size but returns a client size, so the margins
 * are added before a comparison with a screen and taken off to find the room for the client area.
 */
#include "ui/windowplacement.h"

#include <algorithm>

namespace {

QSize FrameSizeOf(QSize ClientSize, const QMargins& Frame)
{
    return ClientSize.grownBy(Frame);
}

} // namespace

TWindowPlacement PlaceWindow(QPoint DesignedFramePosition, QSize DesignedClientSize, const QMargins& Frame,
                             const QList<QRect>& AvailableAreas, const QRect& PrimaryAvailableArea)
{
    const QRect DesignedFrame(DesignedFramePosition, FrameSizeOf(DesignedClientSize, Frame));
    const bool Fits = std::any_of(AvailableAreas.begin(), AvailableAreas.end(),
                                  [&](const QRect& Area) { return Area.contains(DesignedFrame); });
    if (Fits)
        return {DesignedFramePosition, DesignedClientSize};

    const QSize Room = PrimaryAvailableArea.size().shrunkBy(Frame);
    // In a 1920x1040 area with margins 8, 31, 8 and 8, Room is 1904x1001 and an 800x1200 client
    // becomes 800x1001. Room can be negative; the inner max keeps clamp's upper bound from falling
    // below 0.
    const QSize ClientSize(std::clamp(DesignedClientSize.width(), 0, std::max(Room.width(), 0)),
                           std::clamp(DesignedClientSize.height(), 0, std::max(Room.height(), 0)));
    const QSize FrameSize = FrameSizeOf(ClientSize, Frame);
    const QPoint Position(PrimaryAvailableArea.x() + (PrimaryAvailableArea.width() - FrameSize.width()) / 2,
                          PrimaryAvailableArea.y() + (PrimaryAvailableArea.height() - FrameSize.height()) / 2);
    return {Position, ClientSize};
}
