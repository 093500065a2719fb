#include "platform/windows/owneronlyaccess.h"

#include <sddl.h>

#include <string>
#include <vector>

namespace Platform {

namespace {

// The SID of the account this process runs as, in its text form.
DWORD CurrentUserSid(std::wstring& Sid)
{
    HANDLE Token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &Token))
        return ::GetLastError();
    DWORD Size = 0;
    ::GetTokenInformation(Token, TokenUser, nullptr, 0, &Size);
    std::vector<unsigned char> User(Size);
    DWORD Error = ERROR_SUCCESS;
    wchar_t* Text = nullptr;
    if (Size == 0 || !::GetTokenInformation(Token, TokenUser, User.data(), Size, &Size) ||
        !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(User.data())->User.Sid, &Text))
        Error = ::GetLastError();
    ::CloseHandle(Token);
    if (Text) {
        Sid = Text;
        ::LocalFree(Text);
    }
    return Error;
}

} // namespace

TOwnerOnlyAccess::TOwnerOnlyAccess()
{
    std::wstring Sid;
    Error_ = CurrentUserSid(Sid);
    if (Error_ != ERROR_SUCCESS)
        return;
    // A protected list ("P") with one entry: full access for the user, handed
    // down to subfolders and files ("OICI").
    const std::wstring Description = L"D:P(A;OICI;FA;;;" + Sid + L")";
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(Description.c_str(), SDDL_REVISION_1,
                                                                &Descriptor_, nullptr)) {
        Error_ = ::GetLastError();
        return;
    }
    Attributes_.nLength = sizeof Attributes_;
    Attributes_.lpSecurityDescriptor = Descriptor_;
    Attributes_.bInheritHandle = FALSE;
}

TOwnerOnlyAccess::~TOwnerOnlyAccess()
{
    if (Descriptor_)
        ::LocalFree(Descriptor_);
}

SECURITY_ATTRIBUTES* TOwnerOnlyAccess::Attributes()
{
    return Descriptor_ ? &Attributes_ : nullptr;
}

} // namespace Platform
