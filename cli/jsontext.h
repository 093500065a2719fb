#pragma once

#include <optional>
#include <string>
#include <string_view>

// JSON strings are Unicode, while a Linux file name is any bytes but "/" and
// NUL, and a field read from a damaged info.dat may be too. A text goes into
// the program's JSON documents as a string; where its bytes are not UTF-8,
// the string shows each byte that is not as U+FFFD, and a member beside it,
// named as the string's member with ExactBytesSuffix added, holds the exact
// bytes as hexadecimal digits, two lower-case digits a byte. A reader takes
// that member where it is there, and the string otherwise.
inline constexpr std::string_view ExactBytesSuffix = "_bytes";

// Whether Text is well-formed UTF-8 (no overlong forms, no surrogates, nothing
// beyond U+10FFFF).
bool IsUtf8(std::string_view Text);

// Text with each byte that is not part of a well-formed UTF-8 sequence
// replaced by U+FFFD.
std::string Utf8WithReplacements(std::string_view Text);

std::string HexOfBytes(std::string_view Bytes);
// Nothing when Hex is not an even number of hexadecimal digits.
std::optional<std::string> BytesOfHex(std::string_view Hex);
