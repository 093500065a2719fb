#include "errordialogtext.h"
#include "renamereport.h"

#include <gtest/gtest.h>

namespace {

TEST(RenameReport, CountMessageIsTheSameForEveryCount)
{
    const std::string Rest = " Files have been renamed.\r\n\r\n"
                             "Would you like to clear the selected files from the list?\r\n"
                             "(eg. remove the checked files from the lists)";
    EXPECT_EQ(RenameCountMessage(3), "3" + Rest);
    EXPECT_EQ(RenameCountMessage(1), "1" + Rest);
    EXPECT_EQ(RenameCountMessage(0), "0" + Rest);
    EXPECT_EQ(RenameCountMessage(1234), "1234" + Rest);
}

TEST(RenameReport, NothingCheckedMessage)
{
    EXPECT_EQ(NothingCheckedMessage(), "You have not checked any files you would like to rename.\r\n\r\n"
                                       "Please check at least one file and try again.");
    EXPECT_EQ(RenameDialogTitle, "VorskRenamer");
}

struct TDetailsCase {
    const char* Name;
    TNotRenamed File;
    std::string Line;
};

class NotRenamedDetails : public testing::TestWithParam<TDetailsCase> {};

TEST_P(NotRenamedDetails, NamesTheFileAndTheReason)
{
    EXPECT_EQ(::NotRenamedDetails({GetParam().File}), GetParam().Line);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, NotRenamedDetails,
    testing::Values(
        TDetailsCase{"TargetExists",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::TargetExists, ""},
                     "1a2f.zip: not renamed, a file named \"Artist - Title.zip\" already exists in its folder."},
        TDetailsCase{"NameHoldsSeparator",
                     {"1a2f.zip", "AC/DC - Song.zip", TNotRenamedReason::NameHoldsSeparator, ""},
                     "1a2f.zip: not renamed, the new name \"AC/DC - Song.zip\" holds a folder separator (\\ or /)."},
        TDetailsCase{"SourceGone",
                     {"1a2f.zip", "Artist - Title.zip", TNotRenamedReason::SourceGone, ""},
                     "1a2f.zip: not renamed, the file is no longer there (moved, renamed or deleted)."},
        TDetailsCase{"NameRefused",
                     {"1a2f.zip", "Why? - Song.zip", TNotRenamedReason::NameRefused, "Invalid argument"},
                     "1a2f.zip: not renamed, the name \"Why? - Song.zip\" was refused: Invalid argument."}),
    [](const testing::TestParamInfo<TDetailsCase>& Info) { return std::string(Info.param.Name); });

TEST(NotRenamedDetailsList, OneLinePerFileWithoutATrailingBreak)
{
    EXPECT_EQ(::NotRenamedDetails({}), "");
    EXPECT_EQ(::NotRenamedDetails({{"a.zip", "A - B.zip", TNotRenamedReason::SourceGone, ""},
                                   {"b.zip", "A - B.zip", TNotRenamedReason::TargetExists, ""}}),
              "a.zip: not renamed, the file is no longer there (moved, renamed or deleted).\r\n"
              "b.zip: not renamed, a file named \"A - B.zip\" already exists in its folder.");
}

struct TErrorTextCase {
    const char* Name;
    std::string Message;
    std::string FirstPart;
};

class ErrorDialogText : public testing::TestWithParam<TErrorTextCase> {};

TEST_P(ErrorDialogText, EndsTheMessageWithADotAndAddsTheChoices)
{
    EXPECT_EQ(::ErrorDialogText(GetParam().Message),
              GetParam().FirstPart +
                  "\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorDialogText,
    testing::Values(TErrorTextCase{"DotAppended", "Unable to open file \"x\": Permission denied",
                                   "Unable to open file \"x\": Permission denied."},
                    TErrorTextCase{"DotKept", "Disk full.", "Disk full."},
                    TErrorTextCase{"EllipsisKept", "Wait...", "Wait..."},
                    TErrorTextCase{"OtherPunctuationGetsADot", "Failed!", "Failed!."},
                    TErrorTextCase{"EmptyStaysEmpty", "", ""}),
    [](const testing::TestParamInfo<TErrorTextCase>& Info) { return std::string(Info.param.Name); });

} // namespace
