/*
 * Walks the arguments once, storing each value as it is read, and checks how the options fit
 * together only after the last one, so their order does not matter. An option given twice keeps
 * its last value.
 */
#include "bench/benchoptions.h"

#include <charconv>
#include <cstring>

namespace {

// The whole text must be digits: "12x" stops before the end, "+5" does not parse, and a number too
// large for int reports a failure. A refused "0" or "-3" has already been stored in Value, so the
// caller must give up on false.
bool ReadPositive(const char* Text, int& Value)
{
    const char* End = Text + std::strlen(Text);
    const auto [Stop, Failure] = std::from_chars(Text, End, Value);
    return Failure == std::errc() && Stop == End && Value > 0;
}

} // namespace

std::optional<TBenchOptions> ParseBenchOptions(int ArgumentCount, char** Arguments, std::string& Error)
{
    TBenchOptions Options;
    for (int Index = 1; Index < ArgumentCount; ++Index) {
        const std::string Name = Arguments[Index];
        if (Name == "--cold") {
            Options.Cold = true;
            continue;
        }
        // Unknown names must be turned away here, since the chain of number options below takes
        // whatever is left as --workers. A new option with a value has to be added in both places.
        if (Name != "--count" && Name != "--rounds" && Name != "--corpus" && Name != "--workers" &&
            Name != "--list-rows" && Name != "--rename-files" && Name != "--distinct" && Name != "--layout" &&
            Name != "--explain-blocks") {
            Error = "unknown argument " + Name;
            return std::nullopt;
        }
        if (Index + 1 >= ArgumentCount) {
            Error = Name + " needs a value";
            return std::nullopt;
        }
        // Steps over the value, so it is not read as a name: in "--count --cold" the second word
        // is refused as a number.
        const char* Value = Arguments[++Index];
        if (Name == "--layout") {
            const std::string Layout = Value;
            if (Layout != "classic" && Layout != "v4" && Layout != "mixed") {
                Error = "--layout needs classic, v4 or mixed";
                return std::nullopt;
            }
            Options.Layout = Layout == "classic" ? TBenchLayout::Classic
                             : Layout == "v4"    ? TBenchLayout::V4
                                                 : TBenchLayout::Mixed;
        } else if (Name == "--corpus") {
            Options.CorpusFolder = Value;
            if (Options.CorpusFolder.empty()) {
                Error = "--corpus needs a folder";
                return std::nullopt;
            }
        } else if (!ReadPositive(Value, Name == "--count"          ? Options.Count
                                        : Name == "--rounds"       ? Options.Rounds
                                        : Name == "--list-rows"    ? Options.ListRows
                                        : Name == "--rename-files" ? Options.RenameFiles
                                        : Name == "--distinct"     ? Options.Distinct
                                        : Name == "--explain-blocks" ? Options.ExplainBlocks
                                                                   : Options.Workers)) {
            Error = Name + " needs a whole number above 0";
            return std::nullopt;
        }
    }
    if (Options.Count <= 0 && Options.ListRows <= 0 && Options.RenameFiles <= 0) {
        Error = "--count is required";
        return std::nullopt;
    }
    // Also refuses --distinct without --count, as Count is then 0.
    if (Options.Distinct > Options.Count) {
        Error = "--distinct may not exceed --count";
        return std::nullopt;
    }
    // Has to follow the comparison with Count; from here on 0 remains only when no count was
    // given.
    if (Options.Distinct == 0)
        Options.Distinct = Options.Count;
    return Options;
}
