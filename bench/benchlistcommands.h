#pragma once

#include "bench/benchfigures.h"

// The list commands on a list of RowCount rows made up on the spot (no
// packages read): the rows join the window's list in the slices a drop adds
// them in, then every command is timed on the full list, each with the
// longest time the window's event loop was kept from its events while it ran.
// Also what the list keeps per row beyond the rows' own texts.
void MeasureListCommands(int RowCount, int Repeats, TBenchFigures& Figures);
