/*
 * Builds the report as one string: a line for each package with an optional indented note, the
 * other files when asked for, then a blank line and the counts. The package lines draw on two
 * lists of the report, Rows for the names and Packages for the state, matched by index. The note
 * is chosen from the outcome of the renaming first and from the check second.
 */
#include "cli/humanreport.h"

#include "cli/statuskeys.h"
#include "util/filenamerules.h"

namespace {

// The state fills 12 columns, and a note is set in by 14 spaces, two past the start of the path.
constexpr std::size_t StateColumn = 12;
const std::string Indent(StateColumn + 2, ' ');

std::string StateWord(TPackageState State)
{
    std::string Word(StateKey(State));
    for (char& Character : Word)
        if (Character == '_')
            Character = ' ';
    return Word;
}

// Only 1 takes the singular, so zero reads "0 song packages".
std::string Counted(int Count, std::string_view One, std::string_view Many)
{
    return std::to_string(Count) + " " + std::string(Count == 1 ? One : Many);
}

// What the user reads beneath a package, if anything.
std::string NoteOf(const TPackageReport& Package)
{
    // A failed rename goes before whatever the check found, since it tells what really happened to
    // the file.
    if (Package.NotRenamed)
        return NotRenamedDetails({*Package.NotRenamed});
    const std::string Mark = RenameMarkText(Package.Check);
    switch (ProblemKeyOf(Package.Check.Problem).Effect) {
    case TProblemEffect::None:
        // What the window's warning and information marks tell of a name
        // that still goes ahead.
        switch (MarkSeverity(Package.Check)) {
        case TMarkSeverity::None:
            return {};
        case TMarkSeverity::Warning:
            return "warning: " + Mark;
        case TMarkSeverity::Information:
            return "note: " + Mark;
        }
        return {};
    // Both cases leave the switch and show the mark bare, without the "warning: " or "note: "
    // prefix used above.
    case TProblemEffect::Stops:
    case TProblemEffect::Unchanged:
        break;
    }
    // After renaming, a file that was renamed needs no word on why it might not have been.
    return Package.Attempted ? std::string() : Mark;
}

void AppendPackageLines(std::string& Text, const TFileListRow& Row, const TPackageReport& Package)
{
    // Text already holds the earlier lines, so the padding is measured from here. A state of five
    // letters gets seven spaces; one longer than 12 would be cut by the resize.
    const std::size_t Start = Text.size();
    Text += StateWord(StateOf(Package));
    Text.resize(Start + StateColumn, ' ');
    Text += VisibleName(Row.SubItems[TFileListRow::FullPath]);
    Text += " -> ";
    Text += VisibleName(Row.SubItems[TFileListRow::NewFileName]);
    Text += '\n';
    const std::string Note = NoteOf(Package);
    if (!Note.empty()) {
        Text += Indent;
        Text += Note;
        Text += '\n';
    }
}

std::string CountsLine(const TRunReport& Report)
{
    const TRunCounts Counts = CountsOf(Report);
    std::string Line = Counted(Counts.Packages, "song package", "song packages") + ": ";
    // A dry run speaks of what can happen, for example "3 song packages: 2 can be renamed, 0
    // cannot, 1 already has its name."
    if (Report.Kind == TRunKind::DryRun) {
        Line += std::to_string(Counts.Ready) + " can be renamed, " + std::to_string(Counts.Blocked) + " cannot, ";
        Line += std::to_string(Counts.Unchanged) + (Counts.Unchanged == 1 ? " already has its name." : " already have their names.");
        return Line;
    }
    const std::string_view Done = Report.Kind == TRunKind::Revert ? " renamed back, " : " renamed, ";
    const std::string_view NotDone = Report.Kind == TRunKind::Revert ? " not renamed back, " : " not renamed, ";
    Line += std::to_string(Counts.Renamed) + std::string(Done) + std::to_string(Counts.NotRenamed) + std::string(NotDone);
    Line += std::to_string(Counts.Unchanged) + (Counts.Unchanged == 1 ? " already had its name." : " already had their names.");
    return Line;
}

} // namespace

std::string HumanReport(const TRunReport& Report, bool Verbose)
{
    std::string Text;
    // A line and a half a package, on the whole.
    Text.reserve(Report.Packages.size() * 160);
    // One index reads both lists, so Rows must hold at least as many entries as Packages, in the
    // same order.
    for (std::size_t Index = 0; Index < Report.Packages.size(); ++Index)
        AppendPackageLines(Text, Report.Rows[Index], Report.Packages[Index]);
    if (Verbose)
        for (const std::string& Path : Report.OtherFiles)
            Text += "not a song package: " + VisibleName(Path) + "\n";
    // The blank line sets off the counts from what stands above; with no lines above, the report
    // opens with the counts.
    if (!Text.empty())
        Text += "\n";
    Text += CountsLine(Report) + "\n";
    if (!Report.OtherFiles.empty()) {
        const auto Others = static_cast<int>(Report.OtherFiles.size());
        Text += Counted(Others, "file is not a song package", "files are not song packages");
        Text += Verbose ? ".\n" : " (--verbose lists them).\n";
    }
    if (!Report.PathProblems.empty()) {
        const auto Problems = static_cast<int>(Report.PathProblems.size());
        Text += Counted(Problems, "PATH cannot be read", "PATHs cannot be read") + ".\n";
    }
    return Text;
}
