#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-8 bytes of one code point (no surrogate, at most U+10FFFF).
void AppendUtf8(std::string& Text, char32_t CodePoint);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD, so the result is always
// valid UTF-8 and a broken text still converts.
std::string Utf8FromUtf16(std::u16string_view Text);

// How many UTF-16 code units the UTF-8 text takes: one per code point, two
// from U+10000 on. Only the bytes that begin a character count.
std::size_t Utf16Length(std::string_view Utf8Text);
