#include <gtest/gtest.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/VuFileWatcher.h"
#include "platform/VuPollLoop.h"
#include "signal/VuSignalHandler.h"

namespace
{
struct Modified : CVUSignalHandler
{
    std::vector<std::string> paths;
    void OnModified(const CVUString& path) { paths.push_back(path.GetData()); }
};
}  // namespace

// A file watcher's descriptor on the poll loop: a rewrite of the watched file
// wakes the pass, and the owner's callback has the watcher emit the report.
TEST(PollLoopFileWatcher, RewriteIsReportedDuringAPass)
{
    char directory[] = "/tmp/vupollwatchXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(directory));
    const std::string file = std::string(directory) + "/watched.txt";
    FILE* out = fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, out);
    fputs("one", out);
    fclose(out);

    CVUFileWatcher watcher;
    ASSERT_TRUE(watcher.HasBackEnd());
    ASSERT_GE(watcher.AddWatch(file.c_str()), 0);
    Modified modified;
    watcher.FileModified.Connect(modified, &Modified::OnModified);
    CVUPollLoop loop;
    ASSERT_TRUE(loop.AddDescriptor(watcher.GetDescriptor(), POLLIN,
                                   [&watcher](int, short) { watcher.UpdateAsyncHandler(); }));
    EXPECT_EQ(0, loop.RunOnce(0));  // nothing pending yet

    out = fopen(file.c_str(), "w");
    ASSERT_NE(nullptr, out);
    fputs("two", out);
    fclose(out);
    EXPECT_EQ(1, loop.RunOnce(2000));
    ASSERT_FALSE(modified.paths.empty());
    EXPECT_EQ(file, modified.paths.front());

    loop.RemoveDescriptor(watcher.GetDescriptor());
    unlink(file.c_str());
    rmdir(directory);
}
