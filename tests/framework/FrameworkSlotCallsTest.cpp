// Calls that an application makes from the signals of the file watcher, the
// application object and the persistent store, each row in a process of its
// own: a deletion touches nothing of the deleted object afterwards, and a call
// takes effect without the interrupted emission undoing it.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "FrameworkTestSupport.h"
#include "framework/VuFileWatcher.h"
#include "framework/VuPersistentStore.h"
#include "signal/VuSignalHandler.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"

namespace framework_slot_calls
{
// Runs an action from its first call, and records the file names reported.
struct Slots : public CVUSignalHandler
{
    void OnFile(const CVUString& path)
    {
        const std::string text = path.GetData();
        files.push_back(text.substr(text.rfind('/') + 1));
        Run();
    }
    void OnResized(int, int) { Run(); }
    void OnDone(bool) { Run(); }
    void Run()
    {
        if (++calls == 1 && action) action();
    }

    std::function<void()> action;
    int calls = 0;
    std::vector<std::string> files;
};

struct FrameworkRow
{
    const char* name;
    std::function<void()> body;
};

std::ostream& operator<<(std::ostream& out, const FrameworkRow& row) { return out << row.name; }

class FrameworkSlotCalls : public testing::TestWithParam<FrameworkRow>
{
};

typedef std::vector<std::string> Files;

// Watches a.txt and b.txt, runs the call from the first report of a pass
// that reports both, and returns the files reported.
Files WatchTwoFiles(const std::function<void(CVUFileWatcher*& watcher, int idA, int idB, TempDir& dir)>& call)
{
    TempDir dir;
    Slots slots;
    CVUFileWatcher* watcher = new CVUFileWatcher();
    EXPECT_TRUE(watcher->HasBackEnd());
    watcher->FileModified.Connect(slots, &Slots::OnFile);
    const int idA = watcher->AddWatch(dir.File("a.txt").c_str());
    const int idB = watcher->AddWatch(dir.File("b.txt").c_str());
    slots.action = [&] { call(watcher, idA, idB, dir); };
    // Both writes are closed before the update: one pass reports both.
    WriteFile(dir.File("a.txt"), "a");
    WriteFile(dir.File("b.txt"), "b");
    watcher->UpdateAsyncHandler();
    delete watcher;
    return slots.files;
}

const FrameworkRow kFrameworkRows[] = {
    {"DeleteTheWatcherFromFileModified",
     [] {
         EXPECT_EQ((Files{"a.txt"}), WatchTwoFiles([](CVUFileWatcher*& watcher, int, int, TempDir&) {
                       delete watcher;
                       watcher = nullptr;
                   }));
     }},
    {"RemoveTheWatchOfTheNextReportFromFileModified",
     [] {
         EXPECT_EQ((Files{"a.txt"}), WatchTwoFiles([](CVUFileWatcher*& watcher, int, int idB, TempDir&) {
                       watcher->RemoveWatch(idB);
                   }));
     }},
    {"RemoveTheWatchOfThisReportFromFileModified",
     [] {
         EXPECT_EQ((Files{"a.txt", "b.txt"}), WatchTwoFiles([](CVUFileWatcher*& watcher, int idA, int, TempDir&) {
                       watcher->RemoveWatch(idA);
                   }));
     }},
    {"RemoveAndWatchTheNextFileAgainFromFileModified",
     [] {
         EXPECT_EQ((Files{"a.txt", "b.txt"}),
                   WatchTwoFiles([](CVUFileWatcher*& watcher, int, int idB, TempDir& dir) {
                       watcher->RemoveWatch(idB);
                       EXPECT_GE(watcher->AddWatch(dir.File("b.txt").c_str()), 0);
                   }));
     }},
    {"DeleteTheApplicationFromSurfaceResized",
     [] {
         InitializedApp fixture;
         ASSERT_TRUE(fixture.initialized);
         Slots slots;
         slots.action = [&] { fixture.app.reset(); };
         fixture.app->SurfaceResized.Connect(slots, &Slots::OnResized);
         fixture.app->SurfaceWasResized(300, 200);
         EXPECT_EQ(1, slots.calls);
     }},
    {"DeleteTheStoreFromSaveCompleted",
     [] {
         TempDir dir;
         Slots slots;
         CVUPersistentStore* store = new CVUPersistentStore(1);
         store->AddString(CVUString("key"), CVUString("value"));
         slots.action = [&] { delete store; };
         store->SaveCompleted.Connect(slots, &Slots::OnDone);
         store->RequestSave(dir.File("store.json").c_str());
         EXPECT_EQ(1, slots.calls);
     }},
    {"LoadAgainFromLoadCompleted",
     [] {
         TempDir dir;
         Slots slots;
         CVUPersistentStore store(1);
         store.AddString(CVUString("key"), CVUString("value"));
         ASSERT_TRUE(store.Save(dir.File("store.json").c_str()));
         slots.action = [&] { store.RequestLoad(dir.File("store.json").c_str()); };
         store.LoadCompleted.Connect(slots, &Slots::OnDone);
         store.RequestLoad(dir.File("missing.json").c_str());
         EXPECT_EQ(2, slots.calls);
         CVUString value;
         EXPECT_TRUE(store.FindString(CVUString("key"), value));
     }},
};

TEST_P(FrameworkSlotCalls, TheCallTakesEffectAndNothingOfADeletedObjectIsTouched)
{
    VuRunInOwnProcess(GetParam().body);
}

INSTANTIATE_TEST_SUITE_P(Rows, FrameworkSlotCalls, testing::ValuesIn(kFrameworkRows), VuSlotRowName());
}  // namespace framework_slot_calls
