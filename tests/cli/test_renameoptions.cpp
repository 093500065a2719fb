/*
 * Checks how ParseRenameArguments turns a command line into a verdict with either options or a
 * text. The arguments come without the program's name, and nothing on disk is looked at, so the
 * paths in the tables need not exist. Two tables hold the lines that run and those that are
 * refused; for help and the version, the text itself is checked, since it is what the user and the
 * manual page get.
 */
#include "cli/renameoptions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Handed to the parser by the test, so the expected version line does not change with a release.
constexpr std::string_view Version = "1.2.3.4";

// The table fills the fields by position: after the paths come Recursive, Apply, Json and Verbose,
// so "true, false, false, true" means recursive and verbose. Fields left off keep their defaults,
// which stand for options not given.
struct TRunCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::vector<std::string> Paths;
    bool Recursive = false;
    bool Apply = false;
    bool Json = false;
    bool Verbose = false;
    // nullopt means that --revert was not given, which is not the same as an empty file name.
    std::optional<std::string> RevertRecord = std::nullopt;
};

void PrintTo(const TRunCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ArgumentsThatRun : public testing::TestWithParam<TRunCase> {};

TEST_P(ArgumentsThatRun, GiveTheirOptions)
{
    const TRunCase& Case = GetParam();
    const TParsedArguments Parsed = ParseRenameArguments(Case.Arguments, Version);
    // Stops here on another verdict and prints the parser's text, which then tells why the line
    // was refused.
    ASSERT_EQ(Parsed.Verdict, TArgumentsVerdict::Run) << Parsed.Text;
    EXPECT_EQ(Parsed.Options.Paths, Case.Paths);
    EXPECT_EQ(Parsed.Options.Recursive, Case.Recursive);
    EXPECT_EQ(Parsed.Options.Apply, Case.Apply);
    EXPECT_EQ(Parsed.Options.Json, Case.Json);
    EXPECT_EQ(Parsed.Options.Verbose, Case.Verbose);
    EXPECT_EQ(Parsed.Options.RevertRecord, Case.RevertRecord);
}

// Options may stand before, between or after the paths until "--"; what follows that is a path
// even if it looks like an option, so "--json" in that case leaves Json false. The record's name
// can follow --revert as the next argument or after "=", and --json goes with it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsThatRun,
    testing::Values(
        TRunCase{"one_package", {"1a2f.zip"}, {"1a2f.zip"}},
        TRunCase{"paths_keep_their_order", {"b", "a.zip", "c"}, {"b", "a.zip", "c"}},
        TRunCase{"options_between_paths", {"songs", "-r", "more", "--apply", "--json", "-v"}, {"songs", "more"},
                 true, true, true, true},
        TRunCase{"short_options_together", {"-rv", "songs"}, {"songs"}, true, false, false, true},
        TRunCase{"long_names", {"--recursive", "--verbose", "songs"}, {"songs"}, true, false, false, true},
        // Linux names are bytes: a Latin-1 name is no UTF-8 and must come through whole.
        TRunCase{"bytes_that_are_no_utf8", {"caf\xE9.zip", "\xFF\xFE"}, {"caf\xE9.zip", "\xFF\xFE"}},
        TRunCase{"names_beyond_ascii", {"\xE6\x9B\xB2.zip"}, {"\xE6\x9B\xB2.zip"}},
        TRunCase{"a_path_that_looks_like_an_option_after_two_dashes", {"--apply", "--", "-r.zip", "--json"},
                 {"-r.zip", "--json"}, false, true},
        TRunCase{"a_path_with_blanks_and_an_equals_sign", {"Night Drive=1.zip"}, {"Night Drive=1.zip"}},
        TRunCase{"revert", {"--revert", "run.json"}, {}, false, false, false, false, "run.json"},
        TRunCase{"revert_with_json", {"--json", "--revert=run.json"}, {}, false, false, true, false, "run.json"}),
    [](const testing::TestParamInfo<TRunCase>& Info) { return std::string(Info.param.Name); });

struct TUsageErrorCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::string Says; // a part of the message
};

void PrintTo(const TUsageErrorCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ArgumentsThatDoNotFit : public testing::TestWithParam<TUsageErrorCase> {};

TEST_P(ArgumentsThatDoNotFit, AreAUsageErrorThatSaysWhy)
{
    const TUsageErrorCase& Case = GetParam();
    const TParsedArguments Parsed = ParseRenameArguments(Case.Arguments, Version);
    EXPECT_EQ(Parsed.Verdict, TArgumentsVerdict::UsageError);
    EXPECT_NE(Parsed.Text.find(Case.Says), std::string::npos) << Parsed.Text;
    // The message opens with the program's name and ends with the hint at --help, whatever the
    // reason in between.
    EXPECT_TRUE(Parsed.Text.starts_with("vorsk-rename: ")) << Parsed.Text;
    EXPECT_TRUE(Parsed.Text.ends_with("Try 'vorsk-rename --help' for more information.\n")) << Parsed.Text;
}

// --revert takes its files from the record, so paths, --apply and --recursive beside it are
// refused, not ignored. Giving it twice is refused too, so no record is dropped in silence.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgumentsThatDoNotFit,
    testing::Values(TUsageErrorCase{"nothing", {}, "no PATH given"},
                    TUsageErrorCase{"options_without_path", {"--apply", "-r"}, "no PATH given"},
                    TUsageErrorCase{"unknown_option", {"--force", "songs"}, "--force"},
                    TUsageErrorCase{"unknown_short_option", {"-x", "songs"}, "-x"},
                    TUsageErrorCase{"revert_without_file", {"--revert"}, "--revert"},
                    TUsageErrorCase{"revert_and_apply", {"--revert", "run.json", "--apply"}, "--apply"},
                    TUsageErrorCase{"revert_and_paths", {"--revert", "run.json", "songs"}, "PATH"},
                    TUsageErrorCase{"revert_and_recursive", {"-r", "--revert", "run.json"}, "--recursive"},
                    TUsageErrorCase{"revert_twice", {"--revert", "a.json", "--revert", "b.json"}, "--revert"}),
    [](const testing::TestParamInfo<TUsageErrorCase>& Info) { return std::string(Info.param.Name); });

TEST(ArgumentsForHelp, GiveEveryOptionInTheFormThatManualPagesAreMadeOf)
{
    // The last line shows that --help wins over a path and --apply beside it. The first element
    // spells out its type because the loop deduces the list's type from it; bare braces have none.
    for (const std::vector<std::string>& Arguments :
         {std::vector<std::string>{"--help"}, {"-h"}, {"songs", "--apply", "--help"}}) {
        const TParsedArguments Parsed = ParseRenameArguments(Arguments, Version);
        ASSERT_EQ(Parsed.Verdict, TArgumentsVerdict::Help);
        const std::string& Help = Parsed.Text;
        // The two forms stand on lines of their own, as a revert takes a FILE and no PATH.
        EXPECT_TRUE(Help.starts_with("Usage: vorsk-rename [OPTION]... PATH...\n  or:  vorsk-rename --revert FILE")) << Help;
        // help2man makes a manual page's OPTIONS of the lines that begin with
        // blanks and a dash, and a section of each "Heading:" line.
        for (const char* Line : {"\n  -r, --recursive  ", "\n      --apply  ", "\n      --json  ",
                                 "\n      --revert FILE  ", "\n  -v, --verbose  ", "\n  -h, --help  ",
                                 "\n      --version  ", "\nOptions:\n", "\nExit status:\n"})
            EXPECT_NE(Help.find(Line), std::string::npos) << "no \"" << Line << "\" in\n" << Help;
        EXPECT_TRUE(Help.ends_with("\n"));
    }
}

TEST(ArgumentsForVersion, GiveTheVersionLine)
{
    const TParsedArguments Parsed = ParseRenameArguments({"--version"}, Version);
    EXPECT_EQ(Parsed.Verdict, TArgumentsVerdict::Version);
    EXPECT_EQ(Parsed.Text, "vorsk-rename 1.2.3.4\n");
}

} // namespace
