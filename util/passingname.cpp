/*
 * Builds the temporary name from the stems of the old and new names around a fixed middle text,
 * then adds the old extension. The parts are shortened before they are joined, so the middle text
 * stays whole.
 */
#include "util/passingname.h"

#include "util/unicodetext.h"

namespace {

// The extension begins at the last "." that is not the first character.
std::size_t ExtensionStart(std::string_view Name)
{
    const std::size_t Dot = Name.rfind('.');
    return Dot == std::string_view::npos || Dot == 0 ? Name.size() : Dot;
}

std::string_view Cut(std::string_view Text, std::size_t MaxBytes)
{
    return Text.substr(0, Utf8PrefixLength(Text, MaxBytes));
}

} // namespace

std::string PassingName(std::string_view OldName, std::string_view NewName, std::size_t MaxBytes, int Attempt)
{
    std::string_view OldStem = OldName.substr(0, ExtensionStart(OldName));
    std::string_view Extension = OldName.substr(OldStem.size());
    std::string_view NewStem = NewName.substr(0, ExtensionStart(NewName));
    // Done after Extension is taken, since that cut uses the full stem's length as its offset.
    while (!OldStem.empty() && OldStem.front() == '.')
        OldStem.remove_prefix(1);
    const std::string Opening = " (renaming to ";
    const std::string Closing = " by VorskRenamer" + (Attempt > 1 ? " " + std::to_string(Attempt) : "") + ")";

    const std::size_t Fixed = Opening.size() + Closing.size();
    // Gives 0 when nothing is left, where a plain unsigned subtraction would wrap to a huge
    // number.
    const auto Room = [&](std::size_t Used) { return MaxBytes > Used ? MaxBytes - Used : 0; };
    if (Fixed + OldStem.size() + NewStem.size() + Extension.size() > MaxBytes) {
        // When even an empty new stem would not fit, the extension stays as long as it fits beside
        // the fixed text, and the old stem gives way.
        if (Fixed + OldStem.size() + Extension.size() > MaxBytes)
            Extension = Extension.size() + Fixed <= MaxBytes ? Extension : std::string_view();
        // With 60 bytes, a fixed text of 31, two stems of 20 and an extension of 4, the new stem
        // gets 5 bytes and the old one keeps its 20.
        NewStem = Cut(NewStem, Room(Fixed + OldStem.size() + Extension.size()));
        OldStem = Cut(OldStem, Room(Fixed + NewStem.size() + Extension.size()));
    }
    std::string Name(OldStem);
    Name += Opening;
    Name += NewStem;
    Name += Closing;
    Name += Extension;
    return Name;
}
