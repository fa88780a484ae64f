/*
 * Drives a store of text entries through its public calls and compares the files it writes byte
 * for byte, the entries it reads back and the lines it logs to stderr. Tests that write files do
 * so in a TempDir, and a StderrCapture opened before a call collects its log until Finish returns
 * it. The cases run from plain saving, loading and lookups to failed reads and writes, and end
 * with the signals that report the result of a request.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <string>

#include "FrameworkTestSupport.h"
#include "framework/VuPersistentStore.h"

namespace
{
// Keeps the emitted results in order of arrival, so one recorder connected to two signals also
// shows the order in which they fired.
class ResultRecorder : public CVUSignalHandler
{
public:
    void OnResult(bool result) { results.push_back(result); }
    std::vector<bool> results;
};
} // namespace

TEST(PersistentStore, SavesPrettyJsonByteForByte)
{
    TempDir dir;
    CVUPersistentStore store(7);
    ASSERT_TRUE(store.Save(dir.File("empty.json").c_str()));
    EXPECT_EQ("{}", ReadFile(dir.File("empty.json")));

    // "b" is added before "a" but comes second in the file: entries are written in key order, not
    // insertion order. A boolean is stored as text, false as "0", and so appears in quotes.
    store.AddBoolean("b", false);
    store.AddString("a", "1");
    ASSERT_TRUE(store.Save(dir.File("store.json").c_str()));
    EXPECT_EQ("{\n    \"a\": \"1\",\n    \"b\": \"0\"\n}", ReadFile(dir.File("store.json")));

    // JSON escapes; keys in byte order.
    CVUPersistentStore escaped;
    escaped.AddString("q\"", "line\nbreak\\");
    escaped.AddString("B", "é");
    ASSERT_TRUE(escaped.Save(dir.File("escaped.json").c_str()));
    // Quote, line feed and backslash are escaped, while the é passes through as it stands instead
    // of becoming a numeric escape.
    EXPECT_EQ("{\n    \"B\": \"é\",\n    \"q\\\"\": \"line\\nbreak\\\\\"\n}", ReadFile(dir.File("escaped.json")));

    // A copy saves the same text.
    CVUPersistentStore copy(store);
    EXPECT_EQ(7u, copy.GetIdentifier());
    ASSERT_TRUE(copy.Save(dir.File("copy.json").c_str()));
    EXPECT_EQ(ReadFile(dir.File("store.json")), ReadFile(dir.File("copy.json")));
}

TEST(PersistentStore, RoundTripsThroughTheFile)
{
    TempDir dir;
    CVUPersistentStore store;
    store.AddString("name", "Zoë \"the\" tester");
    // An empty key is legal and has to survive the round trip like any other.
    store.AddString("", "empty key");
    store.AddBoolean("flag", true);
    ASSERT_TRUE(store.Save(dir.File("s.json").c_str()));
    CVUPersistentStore loaded;
    // Load must replace the contents, not merge into them: if this entry stayed, the two maps
    // would differ.
    loaded.AddString("stale", "x");
    ASSERT_TRUE(loaded.Load(dir.File("s.json").c_str()));
    EXPECT_EQ(store.GetEntries(), loaded.GetEntries());
}

TEST(PersistentStore, FindBooleanReadsIntegers)
{
    CVUPersistentStore store;
    store.AddBoolean("t", true);
    store.AddString("zero", "0");
    store.AddString("seven", "7");
    store.AddString("minus", "-1");
    // Leading blanks are skipped and reading stops at the first character that is no digit, so
    // this gives 12 and therefore true. "true" and "" hold no number at all and count as not
    // found, although the keys exist.
    store.AddString("spaced", "  12abc");
    store.AddString("word", "true");
    store.AddString("empty", "");
    struct Row
    {
        const char* key;
        bool found;
        bool value;
    };
    const Row rows[] = {{"t", true, true},       {"zero", true, false},   {"seven", true, true},
                        {"minus", true, true},   {"spaced", true, true},  {"word", false, false},
                        {"empty", false, false}, {"absent", false, false}};
    for (const Row& row : rows)
    {
        // A failed lookup must leave the caller's variable alone. One preset could not show this,
        // because a lookup that wrote false would go unnoticed where the variable was false
        // already.
        for (bool preset : {false, true})
        {
            bool value = preset;
            EXPECT_EQ(row.found, store.FindBoolean(row.key, value)) << row.key;
            EXPECT_EQ(row.found ? row.value : preset, value) << row.key;
        }
    }
    CVUString text("untouched");
    EXPECT_FALSE(store.FindString("absent", text));
    EXPECT_EQ(CVUString("untouched"), text);
    EXPECT_TRUE(store.FindString("t", text));
    EXPECT_EQ(CVUString("1"), text);
    store.Remove("t");
    EXPECT_FALSE(store.FindString("t", text));
    store.Clear();
    EXPECT_TRUE(store.GetEntries().empty());
}

TEST(PersistentStore, LoadRules)
{
    TempDir dir;
    struct Row
    {
        const char* what;
        const char* text;
        bool result;
        CVUPersistentStore::EntryMap entries;
        const char* log;  // a fragment of what is logged
    };
    // Well-formed JSON fails just like broken text when its root is not an object. An object with
    // unusable members still loads: of n, o, a, s and z only s holds a string, so one entry
    // remains and the result is true.
    const Row rows[] = {
        {"first of a repeated key wins", "{\"k\": \"1\", \"k\": \"2\"}", true, {{"k", "1"}}, "I/CVUPersistentStorePriv: Loading <k>"},
        {"not JSON", "{\"k\": ", false, {}, "W/CVUPersistentStorePriv: Parsing error while loading the persistent store: "},
        {"array root", "[\"a\", \"b\"]", false, {}, "Parsing error while loading the persistent store: The root is not an object."},
        {"string root", "\"a\"", false, {}, "The root is not an object."},
        {"number root", "42", false, {}, "The root is not an object."},
        {"non-string members skipped", "{\"n\": 1, \"o\": {\"x\": \"y\"}, \"a\": [1], \"s\": \"ok\", \"z\": null}", true,
         {{"s", "ok"}}, "W/CVUPersistentStorePriv: Skipping <n>: its value is not a string"},
    };
    for (const Row& row : rows)
    {
        WriteFile(dir.File("s.json"), row.text);
        CVUPersistentStore store;
        // No row expects this entry, so Load has to drop the earlier contents even when it then
        // fails to parse the text.
        store.AddString("before", "x");
        StderrCapture capture;
        EXPECT_EQ(row.result, store.Load(dir.File("s.json").c_str())) << row.what;
        const std::string log = capture.Finish();
        EXPECT_EQ(row.entries, store.GetEntries()) << row.what;
        EXPECT_NE(std::string::npos, log.find(row.log)) << row.what << "\n" << log;
    }
}

TEST(PersistentStore, MissingFileEmptiesTheStore)
{
    CVUPersistentStore store;
    store.AddString("a", "1");
    StderrCapture capture;
    EXPECT_FALSE(store.Load("/nonexistent/dir/s.json"));
    // The whole capture is compared, not a fragment, so a missing file has to log this one line
    // and nothing else.
    EXPECT_EQ(" E/CVUPersistentStorePriv: Attempting to load from /nonexistent/dir/s.json failed\n", capture.Finish());
    EXPECT_TRUE(store.GetEntries().empty());
}

TEST(PersistentStore, ValuesNeverReachTheLog)
{
    TempDir dir;
    CVUPersistentStore store;
    store.AddString("password", "hunter2-secret");
    StderrCapture capture;
    ASSERT_TRUE(store.Save(dir.File("s.json").c_str()));
    ASSERT_TRUE(store.Load(dir.File("s.json").c_str()));
    const std::string log = capture.Finish();
    EXPECT_EQ(std::string::npos, log.find("hunter2")) << log;
    // The key has to be there, which proves that the capture did collect the log; on an empty text
    // the check for the value would pass without meaning anything.
    EXPECT_NE(std::string::npos, log.find("password")) << log;
}

namespace
{
// Counts the directory entries with ".tmp" in their names; the failed saves below must leave none
// behind.
int TemporaryFilesIn(const std::string& path)
{
    int count = 0;
    DIR* d = opendir(path.c_str());
    while (dirent* e = readdir(d))
        count += std::string(e->d_name).find(".tmp") != std::string::npos;
    closedir(d);
    return count;
}
} // namespace

TEST(PersistentStore, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.File("s.json");
    const std::string old = "{\"old\": \"1\"}";
    WriteFile(path, old);
    CVUPersistentStore store;
    // With a value of 4096 characters the file cannot fit under the limit of 1024 bytes set below.
    store.AddString("new", std::string(4096, 'x').c_str());

    // The file may not grow past 1024 bytes: the write fails after the
    // temporary file was made.
    {
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error that Save can report.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit is lowered. The hard limit stays, so even an unprivileged process
        // may raise the soft one again afterwards.
        struct rlimit small = saved;
        small.rlim_cur = 1024;
        ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
        StderrCapture capture;
        const bool saved_ok = store.Save(path.c_str());
        // Limit and signal action belong to the whole process, so both are put back before the
        // result is checked; otherwise later output and tests would still run under the limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, SIG_DFL);
        EXPECT_FALSE(saved_ok);
        EXPECT_NE(std::string::npos, capture.Finish().find("E/CVUPersistentStorePriv: Attempting to save to"));
        EXPECT_EQ(old, ReadFile(path));
    }
    // A directory that may not be written (not for root, who may).
    if (geteuid() != 0)
    {
        // Without write permission on the directory no new file can be made in it, whatever the
        // mode of s.json itself.
        ASSERT_EQ(0, chmod(dir.Path().c_str(), 0500));
        StderrCapture capture;
        EXPECT_FALSE(store.Save(path.c_str()));
        capture.Finish();
        EXPECT_EQ(old, ReadFile(path));
        // The steps below create further entries in this directory, so it has to be writable
        // again.
        ASSERT_EQ(0, chmod(dir.Path().c_str(), 0700));
    }
    // Targets that are not regular files are never replaced.
    ASSERT_EQ(0, mkdir(dir.File("target").c_str(), 0700));
    // A blocking open of a FIFO for writing waits for a reader. There is none here, so a Save that
    // opened it that way would hang the test.
    ASSERT_EQ(0, mkfifo(dir.File("fifo").c_str(), 0600));
    for (const char* name : {"target", "fifo"})
    {
        StderrCapture capture;
        EXPECT_FALSE(store.Save(dir.File(name).c_str())) << name;
        capture.Finish();
    }
    struct stat info;
    ASSERT_EQ(0, stat(dir.File("fifo").c_str(), &info));
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Counted after all the failed saves above, so each of them has to clean up its temporary
    // file.
    EXPECT_EQ(0, TemporaryFilesIn(dir.Path()));

    // A link stays a link; the file it names gets the new text.
    ASSERT_EQ(0, symlink("s.json", dir.File("link").c_str()));
    CVUPersistentStore small;
    small.AddString("new", "2");
    StderrCapture capture;
    EXPECT_TRUE(small.Save(dir.File("link").c_str()));
    capture.Finish();
    EXPECT_EQ("{\n    \"new\": \"2\"\n}", ReadFile(path));
    // lstat describes the link itself; stat would follow it to s.json and could never report a
    // link.
    ASSERT_EQ(0, lstat(dir.File("link").c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(PersistentStore, ClearWithPathRewritesTheFileOnly)
{
    TempDir dir;
    CVUPersistentStore store;
    store.AddString("a", "1");
    ASSERT_TRUE(store.Save(dir.File("s.json").c_str()));
    // With a path, Clear writes an empty object to that file and leaves the entries in memory,
    // unlike Clear without arguments, which empties the store.
    EXPECT_TRUE(store.Clear(CVUString(dir.File("s.json").c_str())));
    EXPECT_EQ("{}", ReadFile(dir.File("s.json")));
    EXPECT_EQ(1u, store.GetEntries().size());
    StderrCapture capture;
    EXPECT_FALSE(store.Clear(CVUString("/nonexistent/dir/s.json")));
    EXPECT_EQ(" E/CVUPersistentStorePriv: Attempting to clear file /nonexistent/dir/s.json failed\n", capture.Finish());
}

TEST(PersistentStore, RequestsEmitTheirResults)
{
    TempDir dir;
    ResultRecorder recorder;
    CVUPersistentStore store;
    // A direct connection calls the recorder during the emission, so the results are expected to
    // be complete as soon as the requests return.
    store.SaveCompleted.Connect(recorder, &ResultRecorder::OnResult, VU_CONNECTION_DIRECT);
    store.LoadCompleted.Connect(recorder, &ResultRecorder::OnResult, VU_CONNECTION_DIRECT);
    store.AddString("a", "1");
    store.RequestSave(dir.File("s.json").c_str());
    store.RequestLoad(dir.File("s.json").c_str());
    StderrCapture capture;
    store.RequestLoad(dir.File("missing.json").c_str());
    capture.Finish();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<bool>{true, true, false}), recorder.results);

    // Copies and assignment bring no connections.
    CVUPersistentStore copy(store);
    EXPECT_FALSE(copy.SaveCompleted.IsConnected());
    CVUPersistentStore assigned;
    assigned = store;
    EXPECT_FALSE(assigned.LoadCompleted.IsConnected());
    EXPECT_TRUE(store.LoadCompleted.IsConnected());
}
