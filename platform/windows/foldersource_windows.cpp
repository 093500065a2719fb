#include "platform/foldersource.h"

#include "platform/windows/widetext.h"

namespace Platform {

namespace {

bool IsSurrogate(wchar_t Unit)
{
    return Unit >= 0xD800 && Unit <= 0xDFFF;
}

// NTFS upper-cases each UTF-16 code unit through its case table, leaving
// surrogate pairs as they are; the system is asked for the runs between them.
std::wstring UpperCasedWide(std::wstring Wide)
{
    std::size_t Start = 0;
    while (Start < Wide.size()) {
        std::size_t End = Start;
        while (End < Wide.size() && !IsSurrogate(Wide[End]))
            ++End;
        if (End > Start)
            ::CharUpperBuffW(Wide.data() + Start, static_cast<DWORD>(End - Start));
        Start = End + 1;
    }
    return Wide;
}

// Windows keeps no one from renaming in a folder by its read-only
// attribute; a write-protected volume (a locked card, a read-only share)
// refuses every change.
TFolderState::TWriting WritingIn(const std::wstring& Folder)
{
    wchar_t Root[MAX_PATH];
    DWORD Flags = 0;
    if (::GetVolumePathNameW(Folder.c_str(), Root, MAX_PATH) &&
        ::GetVolumeInformationW(Root, nullptr, 0, nullptr, nullptr, &Flags, nullptr, 0) &&
        (Flags & FILE_READ_ONLY_VOLUME))
        return TFolderState::TWriting::ReadOnlyDrive;
    return TFolderState::TWriting::Allowed;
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
    State.Writing = WritingIn(Folder);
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
