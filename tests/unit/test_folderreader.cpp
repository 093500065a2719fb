#include "platform/folderreader.h"

#include "tests/support/threadwaits.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Platform::TFolderReader;

// A folder state that says which folder it is: its one name.
TFolderState StateNaming(const std::string& Folder)
{
    TFolderState State;
    State.Presence = TFolderState::TPresence::Listed;
    State.NamesByKey.emplace(Folder, Folder);
    return State;
}

std::vector<std::string> TakeNames(TFolderReader& Reader, std::size_t Count)
{
    std::vector<std::string> Names;
    EXPECT_TRUE(WaitFor(
        [&] {
            for (TFolderReader::TFolderRead& Read : Reader.TakeRead()) {
                EXPECT_TRUE(Read.second.NamesByKey.contains(Read.first));
                Names.push_back(Read.first);
            }
            return Names.size() >= Count;
        },
        Scaled(5000ms)));
    return Names;
}

} // namespace

TEST(FolderReader, ReadsEachFolderAskedInTheOrderAskedAndHandsItOverOnce)
{
    TFolderReader Reader(StateNaming);
    EXPECT_FALSE(Reader.Pending());
    for (const char* Folder : {"/songs/a", "/songs/b", "/other"})
        Reader.Request(Folder);
    EXPECT_TRUE(Reader.Pending());
    EXPECT_EQ(TakeNames(Reader, 3), (std::vector<std::string>{"/songs/a", "/songs/b", "/other"}));
    EXPECT_FALSE(Reader.Pending());
    EXPECT_TRUE(Reader.TakeRead().empty());
}

// A folder read before the list was told to read its folders anew may be
// older than that moment: it is never handed over.
TEST(FolderReader, DiscardDropsWhatWasAskedBeforeEvenWhileItIsRead)
{
    auto Gate = std::make_shared<TGate>();
    auto Reading = std::make_shared<std::atomic<bool>>(false);
    TFolderReader Reader([Gate, Reading](const std::string& Folder) {
        if (Folder == "/held") {
            *Reading = true;
            Gate->Pass();
        }
        return StateNaming(Folder);
    });
    Reader.Request("/held");
    Reader.Request("/queued");
    ASSERT_TRUE(WaitFor([&] { return Reading->load(); }, Scaled(5000ms)));
    Reader.Discard();
    Reader.Request("/after");
    Gate->Open();
    // The thread reads in order: "/held" was over before "/after" came.
    EXPECT_EQ(TakeNames(Reader, 1), std::vector<std::string>{"/after"});
    EXPECT_FALSE(Reader.Pending());
}

// A drive that does not answer holds its read; the window closes anyway.
TEST(FolderReader, GoingDoesNotWaitForAStuckReadAndItsThreadEndsHarmlesslyLater)
{
    auto Gate = std::make_shared<TGate>();
    auto Reading = std::make_shared<std::atomic<bool>>(false);
    const std::weak_ptr<TGate> ReaderState = Gate;
    {
        TFolderReader Reader([Gate, Reading](const std::string& Folder) {
            *Reading = true;
            Gate->Pass();
            return StateNaming(Folder);
        });
        Reader.Request("/dead-mount");
        ASSERT_TRUE(WaitFor([&] { return Reading->load(); }, Scaled(5000ms)));
    }
    Gate.reset();
    Reading.reset();
    // Only the stuck thread still holds the read function, and so the gate.
    ASSERT_FALSE(ReaderState.expired());
    if (const std::shared_ptr<TGate> Held = ReaderState.lock())
        Held->Open();
    EXPECT_TRUE(WaitFor([&] { return ReaderState.expired(); }, Scaled(5000ms)));
}
