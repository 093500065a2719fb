#pragma once

#include "cli/progressline.h"
#include "cli/runreport.h"
#include "util/renameplan.h"

#include <vector>

// Renames every package as the window renames its ticked rows, in order,
// through the same batch, and notes on each what became of it.
void RenamePackages(const std::vector<TFileListRow>& Rows, std::vector<TPackageReport>& Packages,
                    TFolderSource& Folders, TProgressLine& Progress);
