#pragma once

#include <cstdint>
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

TAppDetails GetAppDetails();

std::string GetWindowAppCaption(std::int32_t StartYear, std::string WindowCaption,
                                bool ShowCopyrightYears, bool ShowBuild);
