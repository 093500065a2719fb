/*
 * Puts a hook in front of a set of rename calls, so that a derived class can watch them, change
 * the folder between them or make a chosen one fail. An override passes its kind and paths to
 * Before and goes on to Inner_ only when the answer is 0. NotePlaceholder is the exception: it
 * ignores the answer and ends in the base class of this object.
 */
#pragma once

#ifndef _WIN32

#include "platform/posix/renamefile_posix.h"

#include <string>
#include <string_view>
#include <vector>

// The calls of another TRenameCalls (the system's, or a driver's answers),
// each shown first to Before, which lets it through or answers in its stead.
class TForwardingCalls : public Platform::TRenameCalls {
public:
    enum class TCall { RenameNoReplace, Rename, Link, Unlink, CreateExclusive, Status, Names, NotePlaceholder };

    // Inner is kept by reference and must outlive this object. Record goes to this object's own
    // base, not to Inner.
    explicit TForwardingCalls(Platform::TRenameCalls& Inner, Platform::TPlaceholderRecord* Record = nullptr)
        : TRenameCalls(Record), Inner_(Inner)
    {
    }

    int RenameNoReplace(const std::string& From, const std::string& To) override
    {
        const int Answer = Before(TCall::RenameNoReplace, From, To);
        return Answer != 0 ? Answer : Inner_.RenameNoReplace(From, To);
    }
    int Rename(const std::string& From, const std::string& To) override
    {
        const int Answer = Before(TCall::Rename, From, To);
        return Answer != 0 ? Answer : Inner_.Rename(From, To);
    }
    int Link(const std::string& From, const std::string& To) override
    {
        const int Answer = Before(TCall::Link, From, To);
        return Answer != 0 ? Answer : Inner_.Link(From, To);
    }
    int Unlink(const std::string& Path) override
    {
        const int Answer = Before(TCall::Unlink, Path, {});
        return Answer != 0 ? Answer : Inner_.Unlink(Path);
    }
    int CreateExclusive(const std::string& Path, int& Descriptor) override
    {
        // A refused call leaves Descriptor as the caller set it, because Inner_ is never reached.
        const int Answer = Before(TCall::CreateExclusive, Path, {});
        return Answer != 0 ? Answer : Inner_.CreateExclusive(Path, Descriptor);
    }
    int Status(const std::string& Path, struct stat& Status) override
    {
        const int Answer = Before(TCall::Status, Path, {});
        return Answer != 0 ? Answer : Inner_.Status(Path, Status);
    }
    bool Names(const std::string& Folder, std::vector<std::string>& Names) override
    {
        // There is no errno value to return here, so any nonzero answer becomes false and Names is
        // left untouched.
        return Before(TCall::Names, Folder, {}) == 0 && Inner_.Names(Folder, Names);
    }
    void NotePlaceholder(const std::string& Path, std::string_view Content) override
    {
        Before(TCall::NotePlaceholder, Path, {});
        TRenameCalls::NotePlaceholder(Path, Content);
    }

protected:
    // 0 lets the call through; any other value is the errno value it answers.
    virtual int Before(TCall, const std::string&, const std::string&) { return 0; }

    Platform::TRenameCalls& Inner_;
};

#endif
