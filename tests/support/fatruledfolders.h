#pragma once

#include "platform/foldersource.h"
#include "util/renameplan.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

// The folders as the disk has them, ruled as a FAT drive that Windows reads:
// names Windows cannot open are not allowed, and letter case is ignored, so
// every name is upper-cased for its key. It stands in for a FAT mount where
// none can be made.
class TFatRuledFolders final : public TFolderSource {
public:
    TFolderState& Folder(const std::string& Utf8Folder) override
    {
        TFolderState& State = Real_.Folder(Utf8Folder);
        if (!State.Rules.WindowsNames) {
            State.Rules = {true, "FAT"};
            State.IgnoresCase = true;
            std::unordered_map<std::string, std::string> Names;
            Names.reserve(State.NamesByKey.size());
            for (auto& [Key, Name] : State.NamesByKey)
                Names.emplace(UpperCased(Name), std::move(Name));
            State.NamesByKey = std::move(Names);
        }
        return State;
    }
    void Forget() override { Real_.Forget(); }
    std::string UpperCased(std::string_view Name) const override { return Platform::UpperCasedName(Name); }
    std::optional<TFileIdentity> IdentityOf(const std::string& Path) override { return Real_.IdentityOf(Path); }

private:
    Platform::TSystemFolderSource Real_;
};
