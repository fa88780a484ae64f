/*
 * Checks a store of named values: reading and writing its "name = value" files, copying it, and
 * passing on reports about its file. Most tests create a temporary PrefsDir, put bytes into a file
 * with Write, load it through CVUPreferences and compare the entries or the text on standard
 * error. The watcher test calls the watcher's signals by hand and then drains an event dispatcher,
 * because the resulting signals are delivered only from its queue.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>

#include "LogTestPolicy.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFileWatcher.h"
#include "logging/VuPreferences.h"

namespace
{
// A temporary directory that lasts as long as the object. Tests declare it first, so it is
// destroyed last, after the objects that use its files.
class PrefsDir
{
public:
    PrefsDir()
    {
        // A writable array is needed because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/vuprefsXXXXXX";
        m_path = mkdtemp(pattern);
    }
    ~PrefsDir()
    {
        const std::string command = "rm -rf '" + m_path + "'";
        // A failed removal is ignored and does not fail the test; testing the result avoids the
        // warning some compilers give when it is unused.
        if (system(command.c_str()) != 0)
        {
        }
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

void Write(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line ends exactly as given. The stream closes on return, so the file is
    // complete before anything loads it.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string BadLine(const std::string& line, const std::string& file)
{
    // One message spans two lines, and only the first carries the severity and tag.
    return " E/CVUPreferences: Bad preferences line: " + line + "\nFor file: " + file + "\n";
}

// Each slot stores the value of "a" in the object it receives, which shows both that a signal came
// and which state of the file it carried.
class PreferencesListener : public CVUSignalHandler
{
public:
    void OnModified(CVUPreferences preferences) { modified.push_back(preferences.Get("a")); }
    void OnCreated(CVUPreferences preferences) { created.push_back(preferences.Get("a")); }
    void OnDeleted(CVUPreferences preferences) { deleted.push_back(preferences.Get("a")); }
    std::vector<CVUString> modified, created, deleted;
};
} // namespace

TEST(Preferences, ReadingTable)
{
    PrefsDir dir;
    const std::string path = dir.File("p.txt");
    struct Row
    {
        const char* line;
        const char* name;   // null: a bad line
        const char* value;
    };
    // The rows fit one rule: splitting at '=' must leave exactly two parts that are not blank.
    // "=name=value" and "a=b=" pass because empty parts do not count; "name = a=b" leaves three
    // parts and "name =" one. A leading '#' has no special meaning, so "# a = b" is an entry and
    // "# note" a bad line.
    const Row rows[] = {
        {"TAG_GENERAL = WARNING", "TAG_GENERAL", "WARNING"},
        {"log level = 5", "log level", "5"},
        {"a=b", "a", "b"},
        {"name == value", "name", "value"},
        {"=name=value", "name", "value"},
        {"a=b=", "a", "b"},
        {"\t  x \t=\t y  \r", "x", "y"},
        {"# a = b", "# a", "b"},
        {"name = a=b", nullptr, nullptr},
        {"name =", nullptr, nullptr},
        {"= value", nullptr, nullptr},
        {"# note", nullptr, nullptr},
        {"= =x", nullptr, nullptr},
    };
    for (const Row& row : rows)
    {
        Write(path, row.line);
        // Loading happens in the constructor, so the capture must already be in place to catch its
        // report.
        StderrCapture capture;
        CVUPreferences preferences(path.c_str(), false);
        const std::string log = capture.Finish();
        if (row.name != nullptr)
        {
            EXPECT_EQ("", log) << row.line;
            EXPECT_EQ(std::vector<CVUString>{row.name}, preferences.GetNames()) << row.line;
            EXPECT_EQ(CVUString(row.value), preferences.Get(row.name)) << row.line;
        }
        else
        {
            CVUString trimmed(row.line);
            trimmed.Trim();
            EXPECT_EQ(BadLine(trimmed.GetData(), path), log) << row.line;
            EXPECT_TRUE(preferences.GetNames().empty()) << row.line;
        }
    }
}

TEST(Preferences, FileRules)
{
    PrefsDir dir;
    const std::string path = dir.File("p.txt");
    // CRLF ends, blank lines, the last value of a name wins, no final line feed.
    Write(path, "a = 1\r\n\r\n   \r\nb = x y\r\na = 2\r\nlast=line");
    StderrCapture capture;
    CVUPreferences preferences(path.c_str(), true);
    EXPECT_EQ("", capture.Finish());
    EXPECT_TRUE(preferences.IsWatchRequested());
    // Blank lines add no entry and cause no report, and the repeated "a" is listed once.
    EXPECT_EQ((std::vector<CVUString>{"a", "b", "last"}), preferences.GetNames());
    EXPECT_EQ(CVUString("2"), preferences.Get("a"));
    EXPECT_EQ(CVUString("x y"), preferences.Get("b"));
    EXPECT_EQ(CVUString("line"), preferences.Get("last"));

    // The flag tells a missing name from a stored one. Names are case sensitive, so "A" does not
    // find "a".
    bool found = false;
    EXPECT_EQ(CVUString(), preferences.Get("A", &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(CVUString("2"), preferences.Get("a", &found));
    EXPECT_TRUE(found);

    // A missing file loads as true with no names; no path gives false and
    // keeps the entries.
    CVUPreferences missing(dir.File("missing").c_str(), false);
    EXPECT_TRUE(missing.Load());
    EXPECT_TRUE(missing.GetNames().empty());
    CVUPreferences pathless;
    pathless.Set("k", "v");
    EXPECT_FALSE(pathless.Load());
    EXPECT_EQ(CVUString("v"), pathless.Get("k"));
    // Load replaces what Set added.
    preferences.Set("unsaved", "1");
    EXPECT_TRUE(preferences.Load());
    EXPECT_EQ(CVUString(), preferences.Get("unsaved"));
}

TEST(Preferences, SaveWritesSortedLines)
{
    PrefsDir dir;
    CVUPreferences preferences;
    // With neither an argument nor a path of its own, the object has nowhere to write.
    EXPECT_FALSE(preferences.Save());
    preferences.Set("b", "2");
    preferences.Set("a", "1");
    preferences.Set("B", "3");
    EXPECT_FALSE(preferences.Set("", "x"));
    ASSERT_TRUE(preferences.Save(dir.File("out.txt").c_str()));
    // Sorting goes by character code, so capital B comes before a.
    EXPECT_EQ("B = 3\na = 1\nb = 2\n", Read(dir.File("out.txt")));
    // Saving to a given path does not make it the object's own path.
    EXPECT_EQ(CVUString(), preferences.GetFilePath());
    std::ostringstream stream;
    stream << preferences;
    EXPECT_EQ("B = 3\na = 1\nb = 2\n", stream.str());

    // Saving without a path rewrites the object's own file; it reads back.
    Write(dir.File("own.txt"), "x = 1\n");
    CVUPreferences own(dir.File("own.txt").c_str(), false);
    own.Set("y", "two words");
    ASSERT_TRUE(own.Save());
    EXPECT_EQ("x = 1\ny = two words\n", Read(dir.File("own.txt")));
    CVUPreferences reread(dir.File("own.txt").c_str(), false);
    EXPECT_EQ(own.GetNames(), reread.GetNames());

    EXPECT_FALSE(preferences.Save(dir.File("no/such/dir/p.txt").c_str()));
}

TEST(Preferences, RefusesWhatCouldNotBeReadBack)
{
    CVUPreferences preferences;
    // Each pair would read back differently or not at all: an '=' adds a part, a line feed starts
    // another entry, outer blanks are trimmed away, and an empty value makes a bad line.
    const char* const bad[][2] = {
        {"name", "a=b"},      {"na=me", "v"},         {"name", "x\nTAG_GENERAL = NONE"},
        {"name", "x\r"},      {" name", "v"},         {"name ", "v"},
        {"name", " v"},       {"name", "v\t"},        {"na\nme", "v"},
        {"name", ""},
    };
    for (const auto& entry : bad)
    {
        StderrCapture capture;
        EXPECT_FALSE(preferences.Set(entry[0], entry[1])) << entry[0] << "/" << entry[1];
        const std::string log = capture.Finish();
        EXPECT_NE(std::string::npos, log.find("W/CVUPreferences: Refused preferences entry")) << log;
        // The report must not repeat the refused text, or an entry with a line feed could put a
        // line of its own into the log.
        EXPECT_EQ(std::string::npos, log.find("TAG_GENERAL")) << log;
    }
    EXPECT_TRUE(preferences.GetNames().empty());
    EXPECT_FALSE(preferences.Set("# inner = fine?", "no"));
    EXPECT_TRUE(preferences.Set("inner space", "is fine"));
    EXPECT_TRUE(preferences.Set("unicode", "été"));
}

TEST(Preferences, FailedSaveKeepsTheOldFile)
{
    PrefsDir dir;
    const std::string path = dir.File("p.txt");
    Write(path, "old = 1\n");
    CVUPreferences preferences(path.c_str(), false);
    // The value is four times the 1024-byte limit set below, so the new file cannot be written in
    // full.
    preferences.Set("big", std::string(4096, 'x').c_str());

    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. When it
    // is ignored, the write fails with an error that Save can return.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit is lowered, because a process without privileges cannot raise a lowered
    // hard limit again.
    small.rlim_cur = 1024;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    const bool result = preferences.Save();
    // Put back before the checks, so that nothing written later is cut off by the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(result);
    // Emptying the file before writing the new contents would lose this line.
    EXPECT_EQ("old = 1\n", Read(path));
    // A directory is never replaced by a file.
    ASSERT_EQ(0, mkdir(dir.File("d").c_str(), 0700));
    EXPECT_FALSE(preferences.Save(dir.File("d").c_str()));
    // With the limit restored the same object saves, so the failed attempts left it usable.
    EXPECT_TRUE(preferences.Save());
}

TEST(Preferences, CopiesAndAssignment)
{
    PrefsDir dir;
    Write(dir.File("p.txt"), "a = 1\n");
    CVUPreferences original(dir.File("p.txt").c_str(), false);
    PreferencesListener listener;
    original.PreferencesModified.Connect(listener, &PreferencesListener::OnModified, VU_CONNECTION_DIRECT);
    CVUPreferences copy(original);
    EXPECT_EQ(original.GetFilePath(), copy.GetFilePath());
    EXPECT_EQ(CVUString("1"), copy.Get("a"));
    // A copy takes the entries and the path but not the connections, so the listener hears from
    // the original alone.
    EXPECT_FALSE(copy.PreferencesModified.IsConnected());
    CVUPreferences assigned;
    assigned.Set("z", "9");
    assigned = original;
    assigned = assigned;
    // The earlier "z" is gone because assignment replaces the entries, and assigning the object to
    // itself has not cleared them.
    EXPECT_EQ(std::vector<CVUString>{"a"}, assigned.GetNames());
    EXPECT_EQ(original.GetFilePath(), assigned.GetFilePath());
    EXPECT_TRUE(original.PreferencesModified.IsConnected());
}

TEST(Preferences, FileReportsReachTheSlotsQueued)
{
    PrefsDir dir;
    const std::string path = dir.File("p.txt");
    Write(path, "a = 1\n");
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    const CVUThreadHandle self = CVUThread::GetCurrentThreadId();
    // Registers the dispatcher for this thread, so the test decides when queued events run.
    CVUEventDispatcher::SetDispatcher(self, dispatcher);

    {
        // The inner block destroys the preferences and the listener before the dispatcher is
        // removed.
        CVUPreferences preferences(path.c_str(), false);
        PreferencesListener listener;
        // The slots are connected directly, so the delay checked below comes from the step between
        // the watcher and the preferences.
        preferences.PreferencesModified.Connect(listener, &PreferencesListener::OnModified, VU_CONNECTION_DIRECT);
        preferences.PreferencesCreated.Connect(listener, &PreferencesListener::OnCreated, VU_CONNECTION_DIRECT);
        preferences.PreferencesDeleted.Connect(listener, &PreferencesListener::OnDeleted, VU_CONNECTION_DIRECT);
        CVUFileWatcher* watcher = preferences.CreateFileWatcher();
        EXPECT_TRUE(watcher->FileModified.IsConnected());

        // The file changes before the report, because the new value is read from it in response.
        Write(path, "a = 2\n");
        watcher->FileModified(CVUString(dir.File("other.txt").c_str()));  // another file: nothing
        watcher->FileModified(CVUString(path.c_str()));
        // Queued: nothing has run before the dispatcher is drained.
        EXPECT_TRUE(listener.modified.empty());
        dispatcher->ProcessAllEvents();
        EXPECT_EQ(std::vector<CVUString>{"2"}, listener.modified);

        Write(path, "a = 3\n");
        watcher->FileDeleted(CVUString(dir.Path().c_str()));  // the directory matches the file
        watcher->FileCreated(CVUString());                     // an empty path matches every file
        dispatcher->ProcessAllEvents();
        // The file already holds 3, but the deleted slot still sees the 2 loaded earlier. The
        // created report, handled next, loads the file and passes on 3.
        EXPECT_EQ(std::vector<CVUString>{"2"}, listener.deleted);  // deletion reads nothing
        EXPECT_EQ(std::vector<CVUString>{"3"}, listener.created);
        EXPECT_EQ(std::vector<CVUString>{"2"}, listener.modified);
        // The caller owns the watcher and deletes it while the preferences still exist.
        delete watcher;
    }
    CVUEventDispatcher::RemoveDispatcher(self);
}
