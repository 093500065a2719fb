/*
 * Sorts each package of a run into one state and derives the run's counts and exit status from
 * those states. StateOf decides, leaning on StateBeforeRenaming when no rename was tried. CountsOf
 * tallies its answers and ExitStatusOf reads the tallies, so a changed rule in StateOf reaches
 * both.
 */
#include "cli/runreport.h"

#include "cli/statuskeys.h"

TPackageState StateBeforeRenaming(const TRenameCheck& Check)
{
    switch (ProblemKeyOf(Check.Problem).Effect) {
    case TProblemEffect::None:
        return TPackageState::Ready;
    case TProblemEffect::Unchanged:
        return TPackageState::Unchanged;
    case TProblemEffect::Stops:
        break;
    }
    return TPackageState::Blocked;
}

TPackageState StateOf(const TPackageReport& Package)
{
    // Has to come first: Renamed is false in a dry run too, so without this test every package of
    // one would end up as NotRenamed.
    if (!Package.Attempted)
        return StateBeforeRenaming(Package.Check);
    if (Package.Renamed)
        return TPackageState::Renamed;
    // A name found to be unchanged only while renaming is no failure and leaves the exit status
    // alone. Without a recorded reason the package counts as NotRenamed.
    if (Package.NotRenamed && Package.NotRenamed->Reason == TNotRenamedReason::NameUnchanged)
        return TPackageState::Unchanged;
    return TPackageState::NotRenamed;
}

std::string_view StateKey(TPackageState State)
{
    switch (State) {
    case TPackageState::Ready:
        return "ready";
    case TPackageState::Blocked:
        return "blocked";
    case TPackageState::Unchanged:
        return "unchanged";
    case TPackageState::Renamed:
        return "renamed";
    case TPackageState::NotRenamed:
        return "not_renamed";
    }
    return "blocked";
}

TRunCounts CountsOf(const TRunReport& Report)
{
    TRunCounts Counts;
    for (const TPackageReport& Package : Report.Packages) {
        ++Counts.Packages;
        switch (StateOf(Package)) {
        case TPackageState::Ready:
            ++Counts.Ready;
            break;
        case TPackageState::Blocked:
            ++Counts.Blocked;
            break;
        case TPackageState::Unchanged:
            ++Counts.Unchanged;
            break;
        case TPackageState::Renamed:
            ++Counts.Renamed;
            break;
        case TPackageState::NotRenamed:
            ++Counts.NotRenamed;
            break;
        }
    }
    return Counts;
}

int ExitStatusOf(const TRunReport& Report)
{
    const TRunCounts Counts = CountsOf(Report);
    // Two packages renamed and one unchanged give 0; one blocked package or one path problem among
    // them gives 1. OtherFiles plays no part.
    return Counts.Blocked > 0 || Counts.NotRenamed > 0 || !Report.PathProblems.empty() ? 1 : 0;
}
