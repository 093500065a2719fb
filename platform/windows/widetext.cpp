/*
 * Converts text between UTF-8 and UTF-16 in two calls each way: the first measures, the second
 * fills a string of that length. SystemErrorText fetches the system's message in wide characters
 * and sends it through Utf8FromWide.
 */
#include "platform/windows/widetext.h"

#include <climits>

namespace Platform {

std::wstring WideFromUtf8(std::string_view Utf8Text)
{
    // The system call takes int lengths and treats a length of 0 as an error, so both cases return
    // before the cast.
    if (Utf8Text.empty() || Utf8Text.size() > INT_MAX)
        return {};
    const int Size = static_cast<int>(Utf8Text.size());
    const int WideSize = ::MultiByteToWideChar(CP_UTF8, 0, Utf8Text.data(), Size, nullptr, 0);
    std::wstring Wide(static_cast<std::size_t>(WideSize), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, Utf8Text.data(), Size, Wide.data(), WideSize);
    return Wide;
}

std::string Utf8FromWide(std::wstring_view WideText)
{
    if (WideText.empty() || WideText.size() > INT_MAX)
        return {};
    const int Size = static_cast<int>(WideText.size());
    const int Utf8Size = ::WideCharToMultiByte(CP_UTF8, 0, WideText.data(), Size, nullptr, 0, nullptr, nullptr);
    std::string Utf8(static_cast<std::size_t>(Utf8Size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, WideText.data(), Size, Utf8.data(), Utf8Size, nullptr, nullptr);
    return Utf8;
}

std::string SystemErrorText(DWORD ErrorCode)
{
    wchar_t* Buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores the address of its own buffer through this argument,
    // hence the cast of &Buffer. That buffer must go back through LocalFree.
    const DWORD Length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, ErrorCode, 0, reinterpret_cast<wchar_t*>(&Buffer), 0, nullptr);
    if (Length == 0 || !Buffer)
        return "System error " + std::to_string(ErrorCode);
    std::wstring_view Text(Buffer, Length);
    while (!Text.empty() && (Text.back() == L'\r' || Text.back() == L'\n' || Text.back() == L' '))
        Text.remove_suffix(1);
    // Text only views Buffer, so the conversion has to come before LocalFree.
    std::string Utf8 = Utf8FromWide(Text);
    ::LocalFree(Buffer);
    return Utf8;
}

} // namespace Platform
