#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A JSON string as it stands in a text, opened by the quotation mark at
// Text[OpeningQuote]. Gives the index of the quotation mark that closes it,
// or nothing when no well-formed string stands there: a control character
// (a line break among them) or the end of the text comes first, or an escape
// is broken (an unknown letter after the backslash, a \u without four
// hexadecimal digits, a surrogate without its partner).
std::optional<std::size_t> JsonStringEnd(std::string_view Text, std::size_t OpeningQuote);

// The UTF-8 text that the body of a well-formed JSON string (what lies
// between its quotation marks) stands for, its escapes decoded. Bytes that
// are not escapes are taken as they are.
std::string DecodeJsonString(std::string_view Body);
