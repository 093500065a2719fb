#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the rename tells the user. Lines break with CR LF.

inline constexpr std::string_view RenameDialogTitle = "VorskRenamer";

std::string RenameCountMessage(int RenameCounter);
std::string NothingCheckedMessage();

// Why a checked file kept its name.
enum class TNotRenamedReason { TargetExists, NameHoldsSeparator, SourceGone, NameRefused };

struct TNotRenamed {
    std::string FileName;     // the file as the list shows it
    std::string NewFileName;  // the name it was to get
    TNotRenamedReason Reason;
    std::string SystemReason; // the system's words, for NameRefused
};

// One line for each checked file that was not renamed, in plain words; empty
// when every checked file was renamed.
std::string NotRenamedDetails(const std::vector<TNotRenamed>& Files);
