/*
 * Declares the command line to CLI11 and turns each way its parsing can end into a
 * TParsedArguments. CLI11 writes most values straight into the options and reports help, version
 * and errors as exceptions, which ParseRenameArguments catches and makes into a verdict with its
 * text. The help page is laid out here instead of by CLI11, from the option descriptions
 * registered with the App. The rules CLI11 is not given, such as the need for a PATH without
 * --revert, are checked after parsing.
 */
#include "cli/renameoptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>

namespace {

// HelpText adds the line breaks after this text, so it ends without one; Footer comes last in the
// help and must bring its own.
constexpr std::string_view Description =
    "Gives song packages of a VR rhythm game readable names: reads the info.dat in\n"
    "each package, proposes \"Song Author - Song Name (Levels).zip\" as the\n"
    "VorskRenamer window does, and tells whether each rename can go ahead, with the\n"
    "window's reasons. Without --apply nothing is touched; a rename never replaces\n"
    "a file.\n"
    "\n"
    "A PATH is a song package (a zip archive with an info.dat) or a folder, whose\n"
    "files are taken in the byte order of their names; with -r the files of the\n"
    "folders inside it follow, each folder's at the place of its name. Files that\n"
    "are not song packages are counted and left alone.";

constexpr std::string_view Footer =
    "Exit status:\n"
    "  0   every package can be renamed, was renamed, or already has its name\n"
    "  1   some package cannot be renamed or was not renamed, or a PATH cannot\n"
    "      be read\n"
    "  2   the arguments are wrong, or the run cannot go on (a record for\n"
    "      --revert that cannot be read)\n"
    "\n"
    "Examples:\n"
    "  What would become of the packages in a folder, and why a rename cannot go\n"
    "  ahead where it cannot:\n"
    "    $ vorsk-rename ~/Songs\n"
    "  Rename them, keeping a record of the run:\n"
    "    $ vorsk-rename --apply --json ~/Songs > renamed.json\n"
    "  Give the files renamed in that run their names back:\n"
    "    $ vorsk-rename --revert renamed.json\n";

// Column at which the descriptions start, counted in characters from the start of the line.
constexpr std::size_t OptionColumn = 24;

// "-r, --recursive" and "    --json", as GNU programs list them, so that
// help2man and people read them alike.
std::string OptionNames(const CLI::Option& Option)
{
    std::string Names;
    for (const std::string& Short : Option.get_snames())
        Names += (Names.empty() ? "-" : ", -") + Short;
    // Four blanks stand in for "-r, ", so that the long names line up whether or not there is a
    // short one.
    Names = Names.empty() ? std::string("    ") : Names + ", ";
    bool First = true;
    for (const std::string& Long : Option.get_lnames()) {
        Names += (First ? "--" : ", --") + Long;
        First = false;
    }
    // Only an option that takes a value shows a type name, as in "--revert FILE"; flags expect no
    // items.
    if (Option.get_items_expected_max() > 0)
        Names += " " + Option.get_type_name();
    return Names;
}

std::string HelpText(const CLI::App& App)
{
    std::string Text = "Usage: " + std::string(ProgramName) + " [OPTION]... PATH...\n";
    Text += "  or:  " + std::string(ProgramName) + " --revert FILE [--json]\n";
    Text += App.get_description() + "\n\nOptions:\n";
    // The program's own options first, help and version last.
    const auto IsOwn = [&App](const CLI::Option* Each) {
        // PATH is positional and appears in the usage lines instead. Help and version are left out
        // here because they are added by hand below, and would otherwise be listed twice.
        return Each->nonpositional() && Each != App.get_help_ptr() && Each != App.get_version_ptr();
    };
    std::vector<const CLI::Option*> Listed = App.get_options(IsOwn);
    Listed.push_back(App.get_help_ptr());
    Listed.push_back(App.get_version_ptr());
    for (const CLI::Option* Option : Listed) {
        std::string Line = "  " + OptionNames(*Option);
        // At least two blanks must part names and description. "  -r, --recursive" has 17
        // characters and gets 7 blanks to reach column 24; a line of 23 would leave room for one
        // blank, so its description moves to the next line.
        Line += Line.size() + 2 <= OptionColumn ? std::string(OptionColumn - Line.size(), ' ')
                                                : "\n" + std::string(OptionColumn, ' ');
        Text += Line + Option->get_description() + "\n";
    }
    return Text + "\n" + App.get_footer();
}

// CLI11 takes the arguments last first.
std::vector<std::string> Reversed(std::vector<std::string> Arguments)
{
    std::reverse(Arguments.begin(), Arguments.end());
    return Arguments;
}

std::string UsageError(std::string_view What)
{
    return std::string(ProgramName) + ": " + std::string(What) + "\nTry '" + std::string(ProgramName) +
           " --help' for more information.\n";
}

} // namespace

TParsedArguments ParseRenameArguments(const std::vector<std::string>& Arguments, std::string_view Version)
{
    TParsedArguments Parsed;
    // A reference, so that the variables bound to CLI11 below are those of the result that is
    // returned.
    TRenameOptions& Options = Parsed.Options;
    // Bound in place of the optional in Options, which must stay empty unless --revert was given.
    std::string RevertRecord;

    CLI::App App{std::string(Description), std::string(ProgramName)};
    App.footer(std::string(Footer));
    App.set_help_flag("-h,--help", "show this help and end");
    App.set_version_flag("--version", std::string(ProgramName) + " " + std::string(Version),
                         "show the version and end");
    CLI::Option* Recursive =
        App.add_flag("-r,--recursive", Options.Recursive, "take the files of the folders inside a folder PATH too");
    CLI::Option* Apply =
        App.add_flag("--apply", Options.Apply, "rename every package whose rename can go ahead");
    App.add_flag("--json", Options.Json, "write one JSON document, a record that --revert takes");
    CLI::Option* Revert = App.add_option("--revert", RevertRecord,
                                         "rename back the files that the run recorded in FILE renamed");
    // OptionNames prints this name after "--revert".
    Revert->type_name("FILE");
    App.add_flag("-v,--verbose", Options.Verbose, "list the files that are not song packages too");
    CLI::Option* Paths = App.add_option("PATH", Options.Paths, "a song package or a folder");
    // Each call returns Revert, so all three exclusions belong to it, and CLI11 applies them in
    // both directions. --json and --verbose may still go with --revert.
    Revert->excludes(Apply)->excludes(Recursive)->excludes(Paths);
    // App.help() ends up in HelpText through this.
    App.formatter_fn([](const CLI::App* Described, std::string, CLI::AppFormatMode) { return HelpText(*Described); });

    try {
        // CLI11's exceptions for help and version derive from ParseError, so their handlers must
        // come before the one for ParseError, or both would be told as usage errors.
        App.parse(Reversed(Arguments));
    } catch (const CLI::CallForHelp&) {
        Parsed.Verdict = TArgumentsVerdict::Help;
        Parsed.Text = App.help();
        return Parsed;
    } catch (const CLI::CallForVersion&) {
        Parsed.Verdict = TArgumentsVerdict::Version;
        Parsed.Text = std::string(ProgramName) + " " + std::string(Version) + "\n";
        return Parsed;
    } catch (const CLI::ParseError& Error) {
        // Verdict is left at its initial value, UsageError; the same holds for the missing PATH
        // below.
        Parsed.Text = UsageError(Error.what());
        return Parsed;
    }
    // What counts is that the option was given, not what its text is.
    if (Revert->count() > 0)
        Options.RevertRecord = RevertRecord;
    else if (Options.Paths.empty()) {
        Parsed.Text = UsageError("no PATH given");
        return Parsed;
    }
    Parsed.Verdict = TArgumentsVerdict::Run;
    return Parsed;
}
