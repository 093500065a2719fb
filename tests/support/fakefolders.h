#pragma once

#include "util/pathstyle.h"
#include "util/renameplan.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// Folders as a test sets them up, without a disk. Letter case is folded for
// ASCII only, which is all these tests need.
class TFakeFolders final : public TFolderSource {
public:
    // A folder with these names, on a drive of the given kind: "FAT" and the
    // like for a drive Windows reads, "" for one with Linux's rules.
    void Add(const std::string& Folder, const std::vector<std::string>& Names, const std::string& DriveName = "",
             bool IgnoresCase = false)
    {
        TFolderState& State = Folders_[Folder];
        State.Presence = TFolderState::TPresence::Listed;
        State.Rules.DriveName = DriveName;
        State.Rules.WindowsNames = !DriveName.empty();
        State.IgnoresCase = IgnoresCase || State.Rules.WindowsNames;
        State.NamesByKey.clear();
        for (const std::string& Name : Names)
            State.NamesByKey.emplace(NameKey(Name, State, *this), Name);
    }

    TFolderState& Folder(const std::string& Utf8Folder) override
    {
        ++Reads;
        return Folders_[Utf8Folder];
    }

    void Forget() override { ++Forgotten; }

    std::string UpperCased(std::string_view Name) const override
    {
        std::string Upper(Name);
        for (char& Character : Upper)
            if (Character >= 'a' && Character <= 'z')
                Character = static_cast<char>(Character - 'a' + 'A');
        return Upper;
    }

    // The files' identities as a test sets them; a path without one has no file.
    std::optional<TFileIdentity> IdentityOf(const std::string& Path) override
    {
        const auto Found = Identities.find(Path);
        if (Found == Identities.end())
            return std::nullopt;
        return Found->second;
    }

    std::map<std::string, TFileIdentity> Identities;
    int Reads = 0;
    int Forgotten = 0;

private:
    std::map<std::string, TFolderState> Folders_;
};

// A path in the test's one folder, as this platform writes paths.
inline std::string SongFolder()
{
    return NativePathStyle == TPathStyle::Windows ? "C:\\Songs" : "/songs";
}

inline std::string SongPath(std::string_view FileName)
{
    return SongFolder() + (NativePathStyle == TPathStyle::Windows ? "\\" : "/") + std::string(FileName);
}
