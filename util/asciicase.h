#pragma once

#include <cstddef>
#include <string_view>

// Letter case of ASCII letters only. Every other unit, each byte of a UTF-8
// sequence included, stays as it is, so a change of case never changes a
// length or a position.

template <typename TUnit>
constexpr TUnit AsciiSmall(TUnit Unit)
{
    return Unit >= TUnit('A') && Unit <= TUnit('Z') ? static_cast<TUnit>(Unit + (TUnit('a') - TUnit('A'))) : Unit;
}

template <typename TUnit>
constexpr TUnit AsciiCapital(TUnit Unit)
{
    return Unit >= TUnit('a') && Unit <= TUnit('z') ? static_cast<TUnit>(Unit - (TUnit('a') - TUnit('A'))) : Unit;
}

template <typename TUnit>
constexpr bool SameIgnoringAsciiCase(std::basic_string_view<TUnit> Left, std::basic_string_view<TUnit> Right)
{
    if (Left.size() != Right.size())
        return false;
    for (std::size_t Index = 0; Index < Left.size(); ++Index)
        if (AsciiSmall(Left[Index]) != AsciiSmall(Right[Index]))
            return false;
    return true;
}

// The value of one hexadecimal digit, either case; -1 for any other unit.
constexpr int HexDigitValue(char Digit)
{
    if (Digit >= '0' && Digit <= '9')
        return Digit - '0';
    if (Digit >= 'a' && Digit <= 'f')
        return Digit - 'a' + 10;
    if (Digit >= 'A' && Digit <= 'F')
        return Digit - 'A' + 10;
    return -1;
}
