#pragma once

#include <string>
#include <string_view>

#include <windows.h>

// The program's UTF-8 texts at the boundary of the wide-character interface.
namespace Platform {

std::wstring WideFromUtf8(std::string_view Utf8Text);
std::string Utf8FromWide(std::wstring_view WideText);

// The system's own words for an error code, without the trailing line break.
std::string SystemErrorText(DWORD ErrorCode);

} // namespace Platform
