/*
 * Finds where a JSON string ends and turns its body into UTF-8. JsonStringEnd checks each escape
 * on its way to the closing quotation mark, and DecodeJsonString then expands the text between the
 * marks. Both lean on the same two helpers for escapes, so what the first accepts the second can
 * decode.
 */
#include "util/jsonstring.h"

#include "util/asciicase.h"
#include "util/unicodetext.h"

namespace {

bool IsHighSurrogate(char32_t Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

// The UTF-16 code unit of a \u escape at Text[At], or nothing.
std::optional<char32_t> EscapedUnit(std::string_view Text, std::size_t At)
{
    // The subtraction is unsigned, so At must not exceed the size. The look at a second escape
    // keeps to this: the first one has already proved that six bytes stand before At + 6.
    if (Text.size() - At < 6 || Text[At] != '\\' || Text[At + 1] != 'u')
        return std::nullopt;
    char32_t Unit = 0;
    for (std::size_t Digit = At + 2; Digit < At + 6; ++Digit) {
        const int Value = HexDigitValue(Text[Digit]);
        if (Value < 0)
            return std::nullopt;
        Unit = Unit * 16 + static_cast<char32_t>(Value);
    }
    return Unit;
}

struct TUnicodeEscape {
    char32_t CodePoint;
    std::size_t Length;
};

// The code point of the \u escape at Text[At]: one escape, or two for a
// surrogate pair. A lone surrogate stands for no character.
std::optional<TUnicodeEscape> UnicodeEscape(std::string_view Text, std::size_t At)
{
    const std::optional<char32_t> First = EscapedUnit(Text, At);
    if (!First || IsLowSurrogate(*First))
        return std::nullopt;
    if (!IsHighSurrogate(*First))
        return TUnicodeEscape{*First, 6};
    const std::optional<char32_t> Second = EscapedUnit(Text, At + 6);
    if (!Second || !IsLowSurrogate(*Second))
        return std::nullopt;
    // Each half carries ten bits above 0x10000: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600.
    return TUnicodeEscape{0x10000 + ((*First - 0xD800) << 10) + (*Second - 0xDC00), 12};
}

// The character a one-letter escape stands for, or 0 for none.
char EscapedCharacter(char Letter)
{
    // Zero can mean "none" because no one-letter escape yields NUL. The letter u also gives 0,
    // which sends the callers on to UnicodeEscape.
    switch (Letter) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
    }
}

} // namespace

std::optional<std::size_t> JsonStringEnd(std::string_view Text, std::size_t OpeningQuote)
{
    std::size_t At = OpeningQuote + 1;
    while (At < Text.size()) {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and fail the control
        // character test below.
        const auto Byte = static_cast<unsigned char>(Text[At]);
        if (Byte == '"')
            return At;
        if (Byte < 0x20)
            return std::nullopt;
        if (Byte != '\\') {
            ++At;
        } else if (At + 1 < Text.size() && EscapedCharacter(Text[At + 1]) != 0) {
            // Both bytes are skipped together, or the quotation mark of an escaped \" would be
            // taken for the closing one.
            At += 2;
        } else if (const std::optional<TUnicodeEscape> Escape = UnicodeEscape(Text, At)) {
            At += Escape->Length;
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::string DecodeJsonString(std::string_view Body)
{
    std::string Text;
    Text.reserve(Body.size());
    std::size_t At = 0;
    while (At < Body.size()) {
        const std::size_t Escape = Body.find('\\', At);
        if (Escape == std::string_view::npos) {
            Text.append(Body.substr(At));
            break;
        }
        Text.append(Body.substr(At, Escape - At));
        if (Escape + 1 < Body.size() && EscapedCharacter(Body[Escape + 1]) != 0) {
            Text += EscapedCharacter(Body[Escape + 1]);
            At = Escape + 2;
        } else if (const std::optional<TUnicodeEscape> Unicode = UnicodeEscape(Body, Escape)) {
            AppendUtf8(Text, Unicode->CodePoint);
            At = Escape + Unicode->Length;
        } else {
            // Not well-formed after all: the backslash stays as it is.
            Text += '\\';
            // One byte on, so the characters after the backslash are copied as plain text: \q
            // stays \q.
            At = Escape + 1;
        }
    }
    return Text;
}
