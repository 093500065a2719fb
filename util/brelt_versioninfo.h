#pragma once

#include "util/versionstore.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The program's own version details, as the build stores them.
struct TAppDetails {
    std::uint16_t Major = 0;
    std::uint16_t Minor = 0;
    std::uint16_t Revision = 0;
    std::uint16_t Build = 0;
    std::string TargetCPU;
    std::uint16_t TargetBits = 0;
    std::string ProductName;
    std::string Comments;
    std::string CompanyName;
    std::string FileDescription;
    std::string LegalCopyright;
    std::string LegalTrademarks;
    std::string ProductVersion;
};

// Where the program's own version resource comes from: the program hands it
// in at start-up, since reading an executable's resources is the platform's
// business. Until then there is none.
using TVersionResourceSource = std::span<const std::uint8_t> (*)();
void SetVersionResourceSource(TVersionResourceSource Source);

// Reads the running program's version resource afresh on every call. Never
// fails: a missing resource gives zeros and empty texts, a resource without
// string tables empty texts, a missing key an empty field.
TAppDetails GetAppDetails();

// "<product> v<major>.<minor>.<revision>[ build <build>][ - <WindowCaption>]"
// followed, with ShowCopyrightYears, by " - ©<StartYear>-<this year>" (one
// year when both are the same) and " <copyright>".
std::string GetWindowAppCaption(std::int32_t StartYear, std::string WindowCaption,
                                bool ShowCopyrightYears, bool ShowBuild);

// The details a version store gives. The string table is the last one named
// after the first translation (language and code page as eight hex digits,
// in any case), else the first one. Each pair counts as the text
// "key=value" cut to 255 bytes on a whole UTF-8 character.
TAppDetails AppDetailsFromStore(const std::optional<TVersionStore>& Store);

// The current year of the local date.
std::int32_t CurrentLocalYear();

// GetWindowAppCaption's text for the given details and year.
std::string ComposeWindowAppCaption(const TAppDetails& AppDetails, std::int32_t CurrentYear,
                                    std::int32_t StartYear, std::string WindowCaption,
                                    bool ShowCopyrightYears, bool ShowBuild);
