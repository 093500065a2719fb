#pragma once

#include "util/renameplan.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Platform {

// Reads folders on a thread of its own, in the order asked, and keeps what
// it read until taken: listing a folder of 100,000 names takes longer than
// a frame of the window. The taker looks for results on its own; the thread
// calls nobody.
//
// A read can hang for as long as a drive does not answer, so the reader
// never waits for its thread when it goes: what the thread uses is owned by
// it too, and a read that comes back later is dropped.
class TFolderReader {
public:
    using TRead = std::function<TFolderState(const std::string& Utf8Folder)>;
    using TFolderRead = std::pair<std::string, TFolderState>;

    // Reads with Read, the system's own folders unless told otherwise.
    explicit TFolderReader(TRead Read = {});
    ~TFolderReader();
    TFolderReader(const TFolderReader&) = delete;
    TFolderReader& operator=(const TFolderReader&) = delete;

    void Request(std::string Utf8Folder);
    // The folders read since the last call, in the order asked.
    std::vector<TFolderRead> TakeRead();
    // Forgets every request, done or not: what they read is never taken.
    void Discard();
    // Whether a request is waiting, being read or read and not yet taken.
    bool Pending() const;

private:
    struct TShared;
    static void Work(const std::shared_ptr<TShared>& Shared);

    std::shared_ptr<TShared> Shared_;
};

} // namespace Platform
