#pragma once

#include "bench/benchfigures.h"

class TVorskForm;

// The rename marks on a full list: what they add to a drop of every package
// (marking the rows as they arrive, then reading the folder anew and marking
// every row again), against the median intake time already measured; the
// same on a folder that ignores letter case, as on a FAT or NTFS drive; and
// keystrokes that move a row into and out of a group of rows proposing the
// same file, marks and all.
void MeasureRenameMarks(TVorskForm& Form, TBenchFigures& Figures, int Repeats);
