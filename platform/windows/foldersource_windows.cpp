#include "foldersource.h"

#include "widetext.h"

namespace Platform {

namespace {

std::wstring UpperCasedWide(std::wstring Wide)
{
    if (!Wide.empty())
        ::CharUpperBuffW(Wide.data(), static_cast<DWORD>(Wide.size()));
    return Wide;
}

} // namespace

std::string UpperCasedName(std::string_view Utf8Name)
{
    return Utf8FromWide(UpperCasedWide(WideFromUtf8(Utf8Name)));
}

// On Windows every folder follows Windows' naming rules and ignores case.
TFolderState ReadFolderState(const std::string& Utf8Folder)
{
    TFolderState State;
    State.Rules.WindowsNames = true;
    State.IgnoresCase = true;
    const std::wstring Folder = WideFromUtf8(Utf8Folder.empty() ? std::string(".") : Utf8Folder);
    const DWORD Attributes = ::GetFileAttributesW(Folder.c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES || !(Attributes & FILE_ATTRIBUTE_DIRECTORY))
        return State;
    std::wstring Pattern = Folder;
    if (Pattern.back() != L'\\' && Pattern.back() != L'/' && Pattern.back() != L':')
        Pattern += L'\\';
    Pattern += L'*';
    WIN32_FIND_DATAW Found;
    const HANDLE Search = ::FindFirstFileExW(Pattern.c_str(), FindExInfoBasic, &Found, FindExSearchNameMatch,
                                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (Search == INVALID_HANDLE_VALUE) {
        State.Presence = ::GetLastError() == ERROR_FILE_NOT_FOUND ? TFolderState::TPresence::Listed
                                                                  : TFolderState::TPresence::Unlisted;
        return State;
    }
    State.Presence = TFolderState::TPresence::Listed;
    do {
        const std::wstring_view Name = Found.cFileName;
        if (Name != L"." && Name != L"..")
            State.NamesByKey.emplace(Utf8FromWide(UpperCasedWide(std::wstring(Name))), Utf8FromWide(Name));
    } while (::FindNextFileW(Search, &Found));
    ::FindClose(Search);
    return State;
}

} // namespace Platform
