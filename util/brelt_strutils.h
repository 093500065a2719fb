#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Marker search on byte strings. Positions are 1-based byte indexes; 0 means
// "not found". Occurrences never overlap.

// Position of occurrence number Occurance of SubStr in SourceStr, or 0.
// IgnorCase folds ASCII A-Z only, so lengths and positions never change.
std::int64_t Brelt_Pos(std::string_view SubStr, std::string_view SourceStr,
                       std::int64_t Occurance, bool IgnorCase);

// The text between the two markers of pair number Occurance (pair n is
// occurrences 2n-1 and 2n), cut from AText; empty when the pair is incomplete.
std::string Brelt_GetStrBetweenMarkers(std::string_view Marker, std::string_view AText,
                                       std::int64_t Occurance, bool IgnorCase);
