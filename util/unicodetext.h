#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends the UTF-8 bytes of one code point (no surrogate, at most U+10FFFF).
void AppendUtf8(std::string& Text, char32_t CodePoint);

// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD, so the result is always
// valid UTF-8 and a broken text still converts.
std::string Utf8FromUtf16(std::u16string_view Text);

// The number of UTF-16 code units the text takes (Windows counts names in
// them): two for a code point beyond U+FFFF, one for each other code point
// and for each byte that is no part of a UTF-8 sequence.
std::size_t Utf16Length(std::string_view Utf8Text);

// The length of the longest start of Text that ends on a code point's
// boundary and takes at most MaxBytes bytes.
std::size_t Utf8PrefixLength(std::string_view Text, std::size_t MaxBytes);

// One well-formed UTF-8 sequence: its code point and its length in bytes.
struct TUtf8Sequence {
    char32_t CodePoint = 0;
    std::size_t Length = 0; // 0: no well-formed sequence begins there
};

// The sequence that begins at Text[Index]. Overlong forms, surrogates, code
// points beyond U+10FFFF, stray continuation bytes and sequences cut short
// are none.
TUtf8Sequence Utf8SequenceAt(std::string_view Text, std::size_t Index);
