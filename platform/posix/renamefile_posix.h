#pragma once

#include "platform/placeholderrecord.h"
#include "platform/renamefile.h"

#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace Platform {

// The calls a rename makes, each answering 0 or the errno value of its
// failure. The system's own are the default; tests hand the rename code the
// answers of file systems that the machine cannot mount. Placeholders are
// noted in Record when one is given.
class TRenameCalls {
public:
    explicit TRenameCalls(TPlaceholderRecord* Record = nullptr) : Record_(Record) {}
    virtual ~TRenameCalls() = default;
    virtual int RenameNoReplace(const std::string& From, const std::string& To); // renameat2, RENAME_NOREPLACE
    virtual int Rename(const std::string& From, const std::string& To);          // replaces what is at To
    virtual int Link(const std::string& From, const std::string& To);
    virtual int Unlink(const std::string& Path);
    // Creates a new file, failing when anything is at Path; Descriptor is open for writing.
    virtual int CreateExclusive(const std::string& Path, int& Descriptor);
    virtual int Status(const std::string& Path, struct stat& Status); // lstat
    // The names in a folder; false when it cannot be read.
    virtual bool Names(const std::string& Folder, std::vector<std::string>& Names);
    // Notes the file about to be made at Path with exactly Content (see TPlaceholderRecord).
    virtual void NotePlaceholder(const std::string& Path, std::string_view Content);

private:
    TPlaceholderRecord* Record_;
};

TRenameCalls& SystemRenameCalls();

// The rename, each way in turn as the file system answers: renameat2 with
// RENAME_NOREPLACE; a second link and the removal of the old one; a
// placeholder file of the program's own, created exclusively at the target,
// onto which the file is moved. The first two are atomic. The placeholder
// holds the new name from its creation until the file is moved onto it: a
// run that ends in between leaves it there (noted in the record, if any).
TRenameOutcome RenameFileNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path,
                                   TRenameCalls& Calls);

// The second and third ways on their own, for file systems that take no
// RENAME_NOREPLACE: link() and the exclusive creation fail on an existing
// target just as atomically, so nothing is ever replaced.
TRenameOutcome LinkRenameNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path,
                                   TRenameCalls& Calls = SystemRenameCalls());
TRenameOutcome PlaceholderRenameNoReplace(const std::string& SourceUtf8Path, const std::string& TargetUtf8Path,
                                          TRenameCalls& Calls = SystemRenameCalls());

} // namespace Platform
