#include "ui/checkedrowsplan.h"

#include "ui/filelistview.h"

namespace {

// How many rows are copied between two looks at the clock.
constexpr std::size_t RowsAtOnce = 256;

} // namespace

TCheckedRowsPlan::TCheckedRowsPlan(const TFileListView& List) : List_(List)
{
    Begin();
}

void TCheckedRowsPlan::Begin()
{
    Removals_ = List_.Removals();
    Rows_.clear();
    for (int Counter = 0; Counter < List_.Count(); ++Counter)
        if (List_.Checked(Counter))
            Rows_.push_back(&List_.Row(Counter));
    Requests_.clear();
    // Room for the plan at once: grown step by step, a plan of 100,000
    // files left twice its size in touched memory behind.
    Requests_.reserve(Rows_.size());
}

std::optional<std::size_t> TCheckedRowsPlan::CopySome(std::chrono::milliseconds Slice)
{
    if (List_.Removals() != Removals_)
        Begin();
    const auto End = std::chrono::steady_clock::now() + Slice;
    while (Requests_.size() < Rows_.size()) {
        const std::size_t Last = std::min(Rows_.size(), Requests_.size() + RowsAtOnce);
        for (std::size_t Next = Requests_.size(); Next < Last; ++Next) {
            const TFileListRow& Row = *Rows_[Next];
            Requests_.push_back({Row.Caption, Row.SubItems[TFileListRow::FullPath],
                                 Row.SubItems[TFileListRow::NewFileName], Row.Identity});
        }
        if (std::chrono::steady_clock::now() >= End)
            break;
    }
    if (Requests_.size() < Rows_.size())
        return std::nullopt;
    return Requests_.size();
}
