#pragma once

#include "bench/benchfigures.h"

// A batch rename of FileCount files in a folder of its own, clicked on the
// offscreen window: its time until the outcome shows, and the longest time
// the window's event loop was kept from its events meanwhile; beside it, in
// alternating rounds, the same renames back as a bare loop of the calls the
// batch makes for each file (the file's identity, then renameat2).
void MeasureRenameBatch(int FileCount, int Rounds, TBenchFigures& Figures);
