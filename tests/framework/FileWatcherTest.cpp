/*
 * Changes real files in a temporary directory and checks what the watcher reports about them. Each
 * round makes a change, waits on the watcher's descriptor in Pump and calls UpdateAsyncHandler,
 * which emits the signals that Reports writes down as text. The last test joins the watcher to
 * CVUPreferences, where the thread's event dispatcher has to run as well before the new value is
 * read.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <stdio.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "FrameworkTestSupport.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFileWatcher.h"
#include "logging/VuPreferences.h"
#include "signal/VuSignalHandler.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuThread.h"

namespace
{
// Puts the three signals into one log, so the order between different kinds of report is checked
// too.
class Reports : public CVUSignalHandler
{
public:
    explicit Reports(CVUFileWatcher& watcher)
    {
        watcher.FileModified.Connect(*this, &Reports::OnModified);
        watcher.FileCreated.Connect(*this, &Reports::OnCreated);
        watcher.FileDeleted.Connect(*this, &Reports::OnDeleted);
    }
    void OnModified(const CVUString& path) { log.push_back(std::string("modified ") + path.GetData()); }
    void OnCreated(const CVUString& path) { log.push_back(std::string("created ") + path.GetData()); }
    void OnDeleted(const CVUString& path) { log.push_back(std::string("deleted ") + path.GetData()); }
    std::vector<std::string> log;
};

// Waits (a few seconds at most) for the descriptor, then lets the watcher report.
void Pump(CVUFileWatcher& watcher)
{
    // The limit is 3000 ms. On a timeout or an error poll returns 0 or -1, nothing is reported,
    // and the caller's comparison with the expected log fails.
    struct pollfd entry = {watcher.GetDescriptor(), POLLIN, 0};
    if (poll(&entry, 1, 3000) > 0)
    {
        watcher.UpdateAsyncHandler();
    }
}

class FileWatcherTest : public ::testing::Test
{
protected:
    // The members are built in the order of their declaration: reports needs the watcher, and file
    // needs dir. The file is written before a watch exists, so its creation is not reported.
    FileWatcherTest() : reports(watcher), file(dir.File("watched.txt")) { WriteFile(file, "one"); }

    TempDir dir;
    CVUFileWatcher watcher;
    Reports reports;
    std::string file;
};
}  // namespace

TEST_F(FileWatcherTest, ReportsEachChangeWithThePathAsGiven)
{
    ASSERT_TRUE(watcher.HasBackEnd());
    ASSERT_GE(watcher.GetDescriptor(), 0);
    const int id = watcher.AddWatch(file.c_str());
    ASSERT_GE(id, 0);

    WriteFile(dir.File("other.txt"), "ignored");  // another name in the folder
    // WriteFile truncates, writes and closes, and all of that must come out as a single
    // "modified".
    WriteFile(file, "two");
    Pump(watcher);
    EXPECT_EQ(std::vector<std::string>{"modified " + file}, reports.log);

    reports.log.clear();
    // Moving the file away counts as deleting the watched path. The watch stays on the path, so
    // the file renamed onto it below is reported without another AddWatch.
    ASSERT_EQ(0, rename(file.c_str(), dir.File("away.txt").c_str()));
    Pump(watcher);
    EXPECT_EQ(std::vector<std::string>{"deleted " + file}, reports.log);

    reports.log.clear();
    // Written under a name that is not watched, so only the rename is reported: "created", with no
    // "modified" for the content.
    WriteFile(dir.File("incoming.txt"), "three");
    ASSERT_EQ(0, rename(dir.File("incoming.txt").c_str(), file.c_str()));
    Pump(watcher);
    EXPECT_EQ(std::vector<std::string>{"created " + file}, reports.log);

    reports.log.clear();
    ASSERT_EQ(0, unlink(file.c_str()));
    Pump(watcher);
    EXPECT_EQ(std::vector<std::string>{"deleted " + file}, reports.log);
}

TEST_F(FileWatcherTest, SharedFolderRemovedWatchAndBadPaths)
{
    // This file does not exist yet. Watching it is allowed because its folder exists, and its
    // first write then gives "created" followed by "modified".
    const std::string second = dir.File("second.txt");
    const int first = watcher.AddWatch(file.c_str());
    const int other = watcher.AddWatch(second.c_str());
    ASSERT_GE(first, 0);
    ASSERT_GE(other, 0);
    EXPECT_NE(first, other);

    // Both files lie in one folder, so dropping the first watch must not end the reports for the
    // second.
    watcher.RemoveWatch(first);
    watcher.RemoveWatch(12345);  // unknown: nothing
    WriteFile(file, "changed");
    WriteFile(second, "changed");
    Pump(watcher);
    EXPECT_EQ((std::vector<std::string>{"created " + second, "modified " + second}), reports.log);

    // Nothing pending: returns at once.
    reports.log.clear();
    watcher.UpdateAsyncHandler();
    EXPECT_TRUE(reports.log.empty());

    CVUTestLogCapture capture;
    // Here the folder itself is missing, which makes AddWatch return -1 and log exactly one
    // warning.
    EXPECT_EQ(-1, watcher.AddWatch(dir.File("missing/file.txt").c_str()));
    ASSERT_EQ(1u, capture.Lines().size());
    EXPECT_EQ("CVUFileWatcher", capture.Lines()[0].tag);
    EXPECT_EQ(VU_LOG_SEVERITY_WARNING, capture.Lines()[0].severity);
}

TEST(FileWatcherEndToEnd, PreferencesRereadTheirRewrittenFile)
{
    TempDir dir;
    const std::string path = dir.File("prefs.txt");
    WriteFile(path, "a = 1\n");
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    const CVUThreadHandle self = CVUThread::GetCurrentThreadId();
    // The dispatcher is installed for this thread before the preferences are made, and removed at
    // the end so that later tests do not find it.
    CVUEventDispatcher::SetDispatcher(self, dispatcher);
    {
        CVUPreferences preferences(path.c_str(), false);
        CVUFileWatcher* watcher = preferences.CreateFileWatcher();
        ASSERT_NE(nullptr, watcher);
        ASSERT_GE(watcher->AddWatch(path.c_str()), 0);  // the caller chooses what is watched
        WriteFile(path, "a = 2\n");
        Pump(*watcher);
        dispatcher->ProcessAllEvents();
        EXPECT_STREQ("2", preferences.Get("a").GetData());
        // The caller owns the watcher from CreateFileWatcher and deletes it while the preferences
        // still exist.
        delete watcher;
    }
    CVUEventDispatcher::RemoveDispatcher(self);
}
