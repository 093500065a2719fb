#pragma once

#ifdef _WIN32

// What Windows itself says about files, asked through the wide-character
// interface with wide names: a check that does not share the program's own
// UTF-8 conversions.

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The names in a folder, as the system lists them.
inline std::vector<std::wstring> SystemNamesIn(const std::filesystem::path& Folder)
{
    std::vector<std::wstring> Names;
    WIN32_FIND_DATAW Found;
    const HANDLE Search = ::FindFirstFileW((Folder.wstring() + L"\\*").c_str(), &Found);
    if (Search == INVALID_HANDLE_VALUE)
        return Names;
    do {
        const std::wstring Name = Found.cFileName;
        if (Name != L"." && Name != L"..")
            Names.push_back(Name);
    } while (::FindNextFileW(Search, &Found));
    ::FindClose(Search);
    std::sort(Names.begin(), Names.end());
    return Names;
}

inline std::string SidText(PSID Sid)
{
    char* Text = nullptr;
    if (!::ConvertSidToStringSidA(Sid, &Text))
        return "?";
    std::string Result = Text;
    ::LocalFree(Text);
    return Result;
}

// The account the tests run as, as a SID text.
inline std::string CurrentAccount()
{
    HANDLE Token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &Token))
        return "?";
    DWORD Size = 0;
    ::GetTokenInformation(Token, TokenUser, nullptr, 0, &Size);
    std::vector<unsigned char> User(Size);
    const bool Read = ::GetTokenInformation(Token, TokenUser, User.data(), Size, &Size);
    ::CloseHandle(Token);
    return Read ? SidText(reinterpret_cast<TOKEN_USER*>(User.data())->User.Sid) : "?";
}

// The accounts that a file's or folder's access list lets in at all, as SID
// texts; "everyone" (S-1-1-0) when it has no access list.
inline std::vector<std::string> AccountsLetIn(const std::filesystem::path& Path)
{
    PACL Dacl = nullptr;
    PSECURITY_DESCRIPTOR Descriptor = nullptr;
    if (::GetNamedSecurityInfoW(Path.wstring().c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &Dacl, nullptr, &Descriptor) != ERROR_SUCCESS)
        return {"?"};
    std::vector<std::string> Accounts;
    if (!Dacl)
        Accounts.push_back("S-1-1-0");
    for (DWORD Index = 0; Dacl && Index < Dacl->AceCount; ++Index) {
        void* Ace = nullptr;
        if (::GetAce(Dacl, Index, &Ace) && static_cast<ACE_HEADER*>(Ace)->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            auto* Allowed = static_cast<ACCESS_ALLOWED_ACE*>(Ace);
            if (Allowed->Mask != 0)
                Accounts.push_back(SidText(&Allowed->SidStart));
        }
    }
    ::LocalFree(Descriptor);
    return Accounts;
}

// The accounts let in besides the current one and the system's own, which
// can open anything anyway (and which wine always lists).
inline std::vector<std::string> OtherAccountsLetIn(const std::filesystem::path& Path)
{
    std::vector<std::string> Others = AccountsLetIn(Path);
    const std::string Own = CurrentAccount();
    std::erase_if(Others, [&](const std::string& Account) { return Account == Own || Account == "S-1-5-18"; });
    return Others;
}

#endif
