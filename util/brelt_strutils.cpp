/*
 * Finds the n-th occurrence of a marker by repeated forward searches, and cuts the text between
 * two neighbouring occurrences after looking up each position. Case is folded in copies whose
 * bytes keep their places, so a position found in a copy also fits the original text.
 */
#include "util/brelt_strutils.h"

#include "util/asciicase.h"

#include <cstdint>

namespace {

std::string FoldAsciiCapitals(std::string_view Text)
{
    std::string Folded(Text);
    for (char& Byte : Folded)
        Byte = AsciiSmall(Byte);
    return Folded;
}

// Leftmost 1-based position at or after Start where SubStr begins, or 0.
std::int64_t SearchFrom(std::string_view SubStr, std::string_view SourceStr, std::int64_t Start)
{
    // Start may lie one past the last byte, as after a match at the very end; find accepts that
    // offset and finds no non-empty SubStr there.
    if (Start < 1 || static_cast<std::uint64_t>(Start - 1) > SourceStr.size())
        return 0;
    const auto Found = SourceStr.find(SubStr, static_cast<std::size_t>(Start - 1));
    return Found == std::string_view::npos ? 0 : static_cast<std::int64_t>(Found) + 1;
}

std::int64_t PosInWorkingTexts(std::string_view SubStr, std::string_view SourceStr,
                               std::int64_t Occurance)
{
    const auto LenSubStr = static_cast<std::int64_t>(SubStr.size());
    std::int64_t Result = SearchFrom(SubStr, SourceStr, 1);
    for (std::int64_t Counter = 2; Counter <= Occurance; ++Counter) {
        if (Result == 0)
            return 0;
        // Steps over the whole match: "aa" in "aaaa" is found at 1 and 3, not at 2, and the third
        // search, from 5, gives 0.
        Result = SearchFrom(SubStr, SourceStr, Result + LenSubStr);
    }
    return Result;
}

} // namespace

std::int64_t Brelt_Pos(std::string_view SubStr, std::string_view SourceStr,
                       std::int64_t Occurance, bool IgnorCase)
{
    // An empty SubStr would match at once and then move the search on by zero bytes.
    if (SubStr.empty() || SourceStr.empty() || Occurance < 1)
        return 0;
    if (!IgnorCase)
        return PosInWorkingTexts(SubStr, SourceStr, Occurance);
    const std::string TmpSubStr = FoldAsciiCapitals(SubStr);
    const std::string TmpSourceStr = FoldAsciiCapitals(SourceStr);
    return PosInWorkingTexts(TmpSubStr, TmpSourceStr, Occurance);
}

std::string Brelt_GetStrBetweenMarkers(std::string_view Marker, std::string_view AText,
                                       std::int64_t Occurance, bool IgnorCase)
{
    // Pair numbers below 1 name no pair; one so large that 2n - 1 would
    // overflow names no pair in any text that fits in memory.
    if (Occurance < 1 || Occurance > INT64_MAX / 2)
        return {};
    const std::int64_t FirstOccurance = 2 * Occurance - 1;
    const std::int64_t FirstMarker = Brelt_Pos(Marker, AText, FirstOccurance, IgnorCase);
    if (FirstMarker == 0)
        return {};
    const std::int64_t SecondMarker = Brelt_Pos(Marker, AText, FirstOccurance + 1, IgnorCase);
    if (SecondMarker == 0)
        return {};
    // With marker "%" and text "a%bc%d" the positions are 2 and 5, so Start is 2, Length is 2 and
    // the result "bc". Since matches never overlap, Length cannot drop below 0.
    const auto Start = static_cast<std::size_t>(FirstMarker - 1) + Marker.size();
    const auto Length = static_cast<std::size_t>(SecondMarker - 1) - Start;
    return std::string(AText.substr(Start, Length));
}
