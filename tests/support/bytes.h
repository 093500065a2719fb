#pragma once

#include <cstddef>
#include <string>

// A byte string from a literal that may hold NUL bytes.
template <std::size_t Size>
std::string Bytes(const char (&Literal)[Size])
{
    return std::string(Literal, Size - 1);
}
