#include "cli/statuskeys.h"

TProblemKey ProblemKeyOf(TRenameProblem Problem)
{
    switch (Problem) {
    case TRenameProblem::None:
        return {"none", TProblemEffect::None};
    case TRenameProblem::NameHoldsSeparator:
        return {"name_holds_separator", TProblemEffect::Stops};
    case TRenameProblem::NameFault:
        return {"name_not_allowed", TProblemEffect::Stops};
    case TRenameProblem::NameUnchanged:
        return {"name_unchanged", TProblemEffect::Unchanged};
    case TRenameProblem::SourceGone:
        return {"file_gone", TProblemEffect::Stops};
    case TRenameProblem::TargetExists:
        return {"target_exists", TProblemEffect::Stops};
    case TRenameProblem::TakenByEarlierRow:
        return {"taken_by_earlier_package", TProblemEffect::Stops};
    }
    return {"unknown", TProblemEffect::Stops};
}

std::string_view ReasonKeyOf(TNotRenamedReason Reason)
{
    switch (Reason) {
    case TNotRenamedReason::TargetExists:
        return "target_exists";
    case TNotRenamedReason::NameHoldsSeparator:
        return "name_holds_separator";
    case TNotRenamedReason::SourceGone:
        return "file_gone";
    case TNotRenamedReason::NameRefused:
        return "refused";
    case TNotRenamedReason::NameNotAllowed:
        return "name_refused_by_drive";
    case TNotRenamedReason::NameFault:
        return "name_not_allowed";
    case TNotRenamedReason::NameUnchanged:
        return "name_unchanged";
    }
    return "unknown";
}
