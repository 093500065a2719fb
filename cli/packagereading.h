#pragma once

#include "cli/inputfiles.h"
#include "cli/orderedreading.h"
#include "cli/progressline.h"
#include "util/filelistrow.h"
#include "util/renamemarks.h"

#include <string>
#include <vector>

// Reads the files in the order given: each song package becomes the row the
// window would make of it, ticked, and joins Marks while later files are
// still being read; the other files go to OtherFiles in their order.
void ReadPackages(const std::vector<TInputFile>& Files, const TSongPackageReader& Reader, TProgressLine& Progress,
                  std::vector<TFileListRow>& Rows, TRenameMarks& Marks, std::vector<std::string>& OtherFiles);
