#pragma once

#include "platform/renamebatch.h"
#include "util/filelistrow.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

class TFileListView;

// What a batch rename needs of the list's checked rows, in display order as
// they stand at the click, copied a slice at a time: the names of 100,000
// rows take the window's thread tens of milliseconds to copy. Should rows
// leave the list before the copy is complete (a screen reader can press a
// button while the window takes no clicks), it begins again with the checked
// rows as they stand then.
class TCheckedRowsPlan {
public:
    explicit TCheckedRowsPlan(const TFileListView& List);

    // Whether no row was checked at the click.
    bool Empty() const { return Rows_.empty(); }

    // Copies for about Slice; the number of files once the plan is complete.
    std::optional<std::size_t> CopySome(std::chrono::milliseconds Slice);

    // The plan, once complete.
    std::vector<Platform::TRenameRequest> Take() { return std::move(Requests_); }

private:
    void Begin();

    const TFileListView& List_;
    std::vector<const TFileListRow*> Rows_;
    std::uint64_t Removals_ = 0;
    std::vector<Platform::TRenameRequest> Requests_;
};
