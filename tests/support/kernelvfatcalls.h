#pragma once

#ifndef _WIN32

#include "platform/posix/renamefile_posix.h"
#include "util/pathparts.h"

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Answers as the kernel's vfat driver does, over a folder of an ordinary
// file system: RENAME_NOREPLACE is kept; EINVAL for a name with
// : ? * " < > |, a control character or a trailing blank; no hard links
// (EPERM); a trailing dot silently dropped; names compared without regard to
// letter case, so that a file answers to each spelling of its name and a
// rename onto another spelling of its own name does nothing.
class TKernelVfatCalls final : public Platform::TRenameCalls {
public:
    int RenameNoReplace(const std::string& From, const std::string& To) override
    {
        if (BadName(To))
            return EINVAL;
        if (Resolve(To))
            return EEXIST;
        return TRenameCalls::RenameNoReplace(Resolved(From), DotDropped(To));
    }

    int Rename(const std::string& From, const std::string& To) override
    {
        if (BadName(To))
            return EINVAL;
        const std::string Source = Resolved(From);
        const std::optional<std::string> Existing = Resolve(To);
        if (Existing == Source)
            return 0;
        return TRenameCalls::Rename(Source, Existing.value_or(DotDropped(To)));
    }

    int Link(const std::string&, const std::string&) override { return EPERM; }

    int Unlink(const std::string& Path) override { return TRenameCalls::Unlink(Resolved(Path)); }

    int CreateExclusive(const std::string& Path, int& Descriptor) override
    {
        if (BadName(Path))
            return EINVAL;
        if (Resolve(Path))
            return EEXIST;
        return TRenameCalls::CreateExclusive(DotDropped(Path), Descriptor);
    }

    int Status(const std::string& Path, struct stat& Status) override
    {
        return TRenameCalls::Status(Resolved(Path), Status);
    }

private:
    static std::string Upper(std::string_view Name)
    {
        std::string Text(Name);
        for (char& Character : Text)
            if (Character >= 'a' && Character <= 'z')
                Character = static_cast<char>(Character - 'a' + 'A');
        return Text;
    }

    static std::string DotDropped(const std::string& Path)
    {
        std::string Name = FileNamePart(Path, TPathStyle::Posix);
        while (!Name.empty() && Name.back() == '.')
            Name.pop_back();
        return TargetPath(Path, Name, TPathStyle::Posix);
    }

    static bool BadName(const std::string& Path)
    {
        const std::string Name = FileNamePart(Path, TPathStyle::Posix);
        for (const char Character : Name)
            if (static_cast<unsigned char>(Character) < 0x20 ||
                std::string_view(":?*\"<>|").find(Character) != std::string_view::npos)
                return true;
        return !Name.empty() && Name.back() == ' ';
    }

    // The path of the folder's entry that the path's name answers to.
    std::optional<std::string> Resolve(const std::string& Path)
    {
        const std::string Wanted = Upper(FileNamePart(DotDropped(Path), TPathStyle::Posix));
        std::vector<std::string> Names;
        this->Names(FolderPart(Path, TPathStyle::Posix), Names);
        for (const std::string& Name : Names)
            if (Upper(Name) == Wanted)
                return TargetPath(Path, Name, TPathStyle::Posix);
        return std::nullopt;
    }

    std::string Resolved(const std::string& Path) { return Resolve(Path).value_or(Path); }
};

#endif
