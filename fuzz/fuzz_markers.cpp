// Brelt_Pos and Brelt_GetStrBetweenMarkers against a model that follows the
// rules with plain byte loops and wide integers.
//
// Input: byte 0 holds IgnorCase (bit 0) and whether the occurrence number is
// 8 bytes (bit 1) or 1 byte; then the occurrence number, signed, little
// endian; then SubStr, a 0 byte, and Source.

#include "util/brelt_strutils.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using TWide = __int128;

// Only A to Z change, 65 to 90 becoming 97 to 122. Bytes from 128 up stay as they are, so letters
// outside ASCII keep their case.
char ModelFold(char Byte, bool IgnorCase)
{
    const auto Value = static_cast<unsigned char>(Byte);
    if (IgnorCase && Value >= 65 && Value <= 90)
        return static_cast<char>(Value + 32);
    return Byte;
}

bool ModelMatchesAt(std::string_view Sub, std::string_view Source, std::size_t At, bool IgnorCase)
{
    if (At + Sub.size() > Source.size())
        return false;
    for (std::size_t Index = 0; Index < Sub.size(); ++Index) {
        if (ModelFold(Sub[Index], IgnorCase) != ModelFold(Source[At + Index], IgnorCase))
            return false;
    }
    return true;
}

// Occurrence Occurance, counted from the left without overlap; 0 when absent.
TWide ModelPos(std::string_view Sub, std::string_view Source, TWide Occurance, bool IgnorCase)
{
    // An empty Sub must not reach the loop: it would match everywhere without moving At on.
    if (Sub.empty() || Source.empty() || Occurance < 1)
        return 0;
    TWide Seen = 0;
    std::size_t At = 0;
    while (At < Source.size()) {
        if (ModelMatchesAt(Sub, Source, At, IgnorCase)) {
            // Positions count from 1, which leaves 0 free for "absent". In "aaaa" the text "aa"
            // occurs at 1 and 3, since the search goes on behind each match, and a third
            // occurrence gives 0.
            if (++Seen == Occurance)
                return static_cast<TWide>(At) + 1;
            At += Sub.size();
        } else {
            ++At;
        }
    }
    return 0;
}

std::string ModelBetweenMarkers(std::string_view Marker, std::string_view Text, TWide Pair, bool IgnorCase)
{
    // Pair N lies between markers 2N - 1 and 2N. In "k":"v" the quotation marks are at 1, 3, 5 and
    // 7, so pair 2 gives v. TWide keeps 2 * Pair from overflowing even for the largest 64-bit
    // number.
    const TWide First = ModelPos(Marker, Text, 2 * Pair - 1, IgnorCase);
    const TWide Second = ModelPos(Marker, Text, 2 * Pair, IgnorCase);
    if (First == 0 || Second == 0)
        return {};
    std::string Between;
    for (TWide Position = First + static_cast<TWide>(Marker.size()); Position < Second; ++Position)
        Between += Text[static_cast<std::size_t>(Position - 1)];
    return Between;
}

[[noreturn]] void Differs(const char* What, const std::string& Got, const std::string& Expected)
{
    std::fprintf(stderr, "%s: got \"%s\", the model gives \"%s\"\n", What, Got.c_str(), Expected.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    if (Size < 2)
        return 0;
    const bool IgnorCase = (Data[0] & 1) != 0;
    const std::size_t OccuranceBytes = (Data[0] & 2) != 0 ? 8 : 1;
    // The short form needs 2 bytes and the long one 9; Sub and Source may both be empty.
    if (Size < 1 + OccuranceBytes)
        return 0;
    std::uint64_t Raw = 0;
    for (std::size_t Index = 0; Index < OccuranceBytes; ++Index)
        Raw |= static_cast<std::uint64_t>(Data[1 + Index]) << (8 * Index);
    // The sign comes from the width that was read: a single byte FF means -1, not 255.
    const std::int64_t Occurance =
        OccuranceBytes == 1 ? static_cast<std::int8_t>(Raw) : static_cast<std::int64_t>(Raw);

    const std::string_view Rest(reinterpret_cast<const char*>(Data) + 1 + OccuranceBytes,
                                Size - 1 - OccuranceBytes);
    const std::size_t Split = Rest.find('\0');
    const std::string_view Sub = Rest.substr(0, Split);
    // Without a 0 byte all of the rest is Sub and Source is empty. Further 0 bytes belong to
    // Source.
    const std::string_view Source = Split == std::string_view::npos ? std::string_view() : Rest.substr(Split + 1);

    const std::int64_t Position = Brelt_Pos(Sub, Source, Occurance, IgnorCase);
    const TWide ExpectedPosition = ModelPos(Sub, Source, Occurance, IgnorCase);
    // Compared in the wide type, so nothing is cut off before the test; the narrowing is for the
    // message alone.
    if (Position != ExpectedPosition)
        Differs("Brelt_Pos", std::to_string(Position), std::to_string(static_cast<long long>(ExpectedPosition)));

    // The same number now counts pairs: 3, the third occurrence above, here asks for markers 5 and
    // 6.
    const std::string Between = Brelt_GetStrBetweenMarkers(Sub, Source, Occurance, IgnorCase);
    const std::string ExpectedBetween = ModelBetweenMarkers(Sub, Source, Occurance, IgnorCase);
    if (Between != ExpectedBetween)
        Differs("Brelt_GetStrBetweenMarkers", Between, ExpectedBetween);
    return 0;
}
