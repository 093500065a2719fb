#pragma once

#include <QProgressBar>

// A progress bar that paints as QProgressBar does, with its painter clipped
// to the bar. Unclipped, Qt's raster engine hands the many short spans of
// the style's stripes to its own drawing threads and waits for them, and a
// machine whose cores are busy reading a drop runs those threads late: the
// window's thread waited up to 9 ms a paint. A clipped painter fills on the
// painting thread alone.
class TClippedProgressBar final : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent* Event) override;
};
