#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <filesystem>

#include "../import/LayoutTestSupport.h"
#include "HostTestSupport.h"
#include "framework/VuPersistentStore.h"
#include "support/VuTestProgramWait.h"

namespace
{
// How long the program's own exit on SIGTERM may take, from the signal to
// the return from main: the host sees the signal on its poll loop within a
// frame and tears the application down, well under a second in the sanitizer
// build even on two busy cores. The bound is that of the behaviour under
// test, not a start-up's deadline. The leak check that the sanitizer build
// runs after main is not part of it: it scans the heap (seconds on a loaded
// machine) and is waited for as a child's end, its report failing the case
// by the exit status and the log.
constexpr int kHostSignalExitMs = 10000;

// The line the test program writes once main has returned, before the leak
// check (VU_TEST_APP_EXIT_LINE=1).
const char* const kMainReturned = "The host test program has returned from main.";

// The line the test program writes once its first frame has been presented:
// its start-up is over. Until then the main thread builds that frame (the
// shaders compiled for its first draw: seconds on a loaded machine) and sees
// a signal only after it.
const char* const kFirstFramePresented = "First frame presented";

// The host test program run as a child with its standard error on a pipe.
class Child
{
public:
    Child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0)
        {
            dup2(fds[1], 2);
            for (const std::string& variable : environment)
                putenv(const_cast<char*>(variable.c_str()));
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(VU_TEST_HOST_APP));
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(VU_TEST_HOST_APP, argv.data());
            _exit(127);
        }
        close(fds[1]);
        m_fd = fds[0];
    }
    ~Child()
    {
        if (m_pid > 0 && !m_bWaited)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            close(m_fd);
    }

    // Reads standard error until the text appears (true), or false when the
    // time (by default that of a wait on a started program) is up or the
    // output ends.
    bool WaitFor(const std::string& text, int timeoutMs = kVuTestProgramDeadlineMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_error.find(text) == std::string::npos)
        {
            const int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0 || !ReadSome(left))
                return false;
        }
        return true;
    }

    // Waits for the exit; the exit status, or -1 after a signal. A child that
    // does not end within the time (by default that of a wait on a started
    // program) is killed, instead of hanging the test.
    int Wait(int timeoutMs = kVuTestProgramDeadlineMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        const auto left = [&] {
            return static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
        };
        while (left() > 0 && ReadSome(left()))
        {
        }
        int status = 0;
        if (!WaitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, std::max(left(), 0), 20))
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            m_error += "\n(the program did not end in time and was killed)";
        }
        m_bWaited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Signal(int number) { kill(m_pid, number); }

    // Sends SIGTERM once the program runs its frames (its first frame
    // presented, a wait on the start-up) and waits for the exit: the return
    // from main within the bound of that behaviour, then the end of the leak
    // check as a wait on a child. A program that did not start, or whose main
    // has not returned within the bound, is killed (-1).
    int Terminate()
    {
        if (!WaitFor(kFirstFramePresented))
        {
            m_error += "\n(no first frame presented)";
            Wait(0);
            return -1;
        }
        Signal(SIGTERM);
        if (!WaitFor(kMainReturned, kHostSignalExitMs))
        {
            m_error += "\n(main did not return within " + std::to_string(kHostSignalExitMs) + " ms of SIGTERM)";
            Wait(0);
            return -1;
        }
        return Wait();
    }
    const std::string& Error() const { return m_error; }

private:
    bool ReadSome(int timeoutMs)
    {
        pollfd fd = {m_fd, POLLIN, 0};
        if (poll(&fd, 1, timeoutMs) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = read(m_fd, buffer, sizeof(buffer));
        if (got <= 0)
            return false;
        m_error.append(buffer, static_cast<size_t>(got));
        return true;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_bWaited = false;
    std::string m_error;
};

std::vector<std::string> HeadlessArguments(const CVUHostTestHome& dir)
{
    return {"--headless", "--size", "64x48", "--assets", dir.GetAssets()};
}

std::vector<std::string> Environment(const CVUHostTestHome& dir)
{
    return {"XDG_DATA_HOME=" + dir.GetPath(), "VU_TEST_APP_EXIT_LINE=1"};
}

size_t Find(const std::string& text, const std::string& what)
{
    return text.find(what);
}
}  // namespace

// The real program, headless: the context line, did-become-active first, and
// on SIGTERM resign, background and terminate in order, then status 0 after a
// clean teardown (no sanitizer report).
TEST(HostExecutable, RunsUntilSigtermAndTearsDownCleanly)
{
    CVUHostTestHome dir;
    Child child(HeadlessArguments(dir), Environment(dir));
    ASSERT_TRUE(child.WaitFor("Application did become active")) << child.Error();
    EXPECT_EQ(0, child.Terminate()) << child.Error();
    const std::string& text = child.Error();
    EXPECT_NE(std::string::npos, Find(text, "Created ES 3.0 context."));
    const size_t active = Find(text, "Application did become active");
    const size_t resign = Find(text, "Application will resign active");
    const size_t background = Find(text, "Application did enter background");
    const size_t terminate = Find(text, "Application will terminate");
    ASSERT_NE(std::string::npos, terminate) << text;
    EXPECT_LT(active, resign);
    EXPECT_LT(resign, background);
    EXPECT_LT(background, terminate);
    EXPECT_EQ(std::string::npos, Find(text, "Sanitizer")) << text;

    // The user defaults hold the generated version texts.
    CVUPersistentStore store;
    ASSERT_TRUE(store.Load((dir.GetPath() + "/VuroEngineHostTest/UserDefaults.json").c_str()));
    CVUString value;
    ASSERT_TRUE(store.FindString("bundle_short_version_string", value));
    EXPECT_EQ(0u, std::string(value.GetData()).find(VU_TEST_HOST_APP_VERSION));
    ASSERT_TRUE(store.FindString("bundle_version", value));
    EXPECT_FALSE(std::string(value.GetData()).empty());
}

// A factory whose UserInit fails: the console says so, the alert is on standard
// error, and the program exits with status 1 without entering its frame loop.
TEST(HostExecutable, FailedUserInitExitsWithStatus1)
{
    CVUHostTestHome dir;
    std::vector<std::string> environment = Environment(dir);
    environment.push_back("VU_TEST_APP_USERINIT_FAILS=1");
    Child child(HeadlessArguments(dir), environment);
    EXPECT_EQ(1, child.Wait()) << child.Error();
    const std::string& text = child.Error();
    EXPECT_NE(std::string::npos, Find(text, "UserInit failed.")) << text;
    EXPECT_NE(std::string::npos, Find(text, "Error Loading")) << text;
    EXPECT_NE(std::string::npos, Find(text, "Vuro Engine application failed to load. Check console output."));
    EXPECT_EQ(std::string::npos, Find(text, "Application did become active"));
    EXPECT_EQ(std::string::npos, Find(text, "Sanitizer")) << text;
}

// Malformed options print the usage and exit with status 2; a window without
// a reachable display fails the start.
TEST(HostExecutable, BadOptionsAndMissingDisplay)
{
    CVUHostTestHome dir;
    const std::vector<std::vector<std::string> > rows = {
        {"--automation-port", "70000"}, {"--size", "10"}, {"--density", "-1"}, {"--nonsense"}};
    for (const std::vector<std::string>& row : rows)
    {
        Child child(row, Environment(dir));
        EXPECT_EQ(2, child.Wait()) << row[0];
        EXPECT_NE(std::string::npos, Find(child.Error(), "usage:")) << child.Error();
    }
    std::vector<std::string> environment = Environment(dir);
    environment.push_back("DISPLAY=:99999");
    Child child({"--window", "--assets", dir.GetAssets()}, environment);
    EXPECT_EQ(1, child.Wait()) << child.Error();
    EXPECT_EQ(std::string::npos, Find(child.Error(), "Application did become active"));
}

namespace
{
// A camera-less 64 x 48 screen with a background colour, and its (empty)
// timeline, in the assets folder's layout directory.
void WriteScreen(const CVUHostTestHome& dir, const std::string& name)
{
    const std::string folder = dir.GetAssets() + "/layout/default";
    std::filesystem::create_directories(folder);
    aefilter::AELayout layout;
    layouttest::FillComposition(layout.mutable_activecomp(), name);
    layout.mutable_activecomp()->set_width(64);
    layout.mutable_activecomp()->set_height(48);
    aefilter::AEColor* color = layout.mutable_activecomp()->mutable_bgcolor();
    color->set_red(0.25);
    color->set_green(0.5);
    color->set_blue(0.75);
    color->set_alpha(1);
    layouttest::WriteFile(folder + "/" + name + ".layout", layouttest::LayoutFile(layout.SerializeAsString()));
    layouttest::WriteFile(folder + "/" + name + ".timeline", std::string(4, '\0'));
}

aefilter::AESource* AddSource(aefilter::AELayout* layout, int uid, aefilter::AESourceType type, const std::string& name,
                              int width, int height)
{
    aefilter::AESource* source = layout->add_sources();
    source->set_uid(uid);
    source->set_srctype(type);
    source->set_name(name);
    source->set_width(width);
    source->set_height(height);
    return source;
}

void SetColor(aefilter::AEColor* color, double r, double g, double b)
{
    color->set_red(r);
    color->set_green(g);
    color->set_blue(b);
    color->set_alpha(1);
}

// A 64 x 48 screen of layers: a full-screen solid, an embedded composition
// holding a red square, a white label in a font shipped in the assets folder,
// and a hidden solid.
void WriteLayeredScreen(const CVUHostTestHome& dir, const std::string& name)
{
    const std::string folder = dir.GetAssets() + "/layout/default";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir.GetAssets() + "/DejaVuSans.ttf");

    aefilter::AELayout badge;
    layouttest::FillComposition(badge.mutable_activecomp(), "Badge");
    SetColor(AddSource(&badge, 1, aefilter::AE_SOLID_SRC, "", 16, 16)->mutable_color(), 1, 0, 0);
    layouttest::FillTransform(layouttest::AddLayer(badge.mutable_activecomp(), "Red", 1, 1)->mutable_transform(), 8, 8);
    layouttest::WriteFile(folder + "/Badge.layout", layouttest::LayoutFile(badge.SerializeAsString()));
    layouttest::WriteFile(folder + "/Badge.timeline", std::string(4, '\0'));

    aefilter::AELayout screen;
    layouttest::FillComposition(screen.mutable_activecomp(), name);
    screen.mutable_activecomp()->set_width(64);
    screen.mutable_activecomp()->set_height(48);
    SetColor(AddSource(&screen, 1, aefilter::AE_SOLID_SRC, "", 64, 48)->mutable_color(), 0.2, 0.4, 0.6);
    SetColor(AddSource(&screen, 2, aefilter::AE_SOLID_SRC, "", 16, 16)->mutable_color(), 0, 1, 0);
    AddSource(&screen, 3, aefilter::AE_COMP_SRC, "Badge.layout", 64, 48);
    AddSource(&screen, 4, aefilter::AE_FONT_SRC, "DejaVu Sans", 0, 0)->set_file_name("DejaVuSans.ttf");
    aefilter::AEComposition* comp = screen.mutable_activecomp();
    layouttest::FillTransform(layouttest::AddLayer(comp, "Background", 1, 1)->mutable_transform(), 0, 0);
    layouttest::FillTransform(layouttest::AddLayer(comp, "Badge", 2, 3)->mutable_transform(), 0, 0);
    aefilter::AELayer* label = layouttest::AddLayer(comp, "Label", 3, 0);
    aefilter::AETextInfo* text = label->mutable_textinfo();
    text->set_fontname("DejaVu Sans");
    text->set_fontsize(12);
    SetColor(text->mutable_fontcolor(), 1, 1, 1);
    text->set_ispointtext(true);
    text->set_boundswidth(40);
    text->set_justification(aefilter::AE_TEXT_LEFT);
    text->set_islabel(true);
    text->set_text("Hello");
    layouttest::AddLayer(comp, "Hidden", 4, 2)->set_ishidden(true);
    layouttest::WriteFile(folder + "/" + name + ".layout", layouttest::LayoutFile(screen.SerializeAsString()));
    layouttest::WriteFile(folder + "/" + name + ".timeline", std::string(4, '\0'));
}
}  // namespace

// A screen named on start-up is loaded through the scene manager, staged and
// drawn, without an error line; SIGTERM still ends the program cleanly. The
// screen of layers finds its font and every source.
TEST(HostExecutable, LoadsANamedScreenFromTheAssetsFolder)
{
    typedef void (*Writer)(const CVUHostTestHome&, const std::string&);
    const std::pair<const char*, Writer> screens[] = {{"Main", WriteScreen}, {"Layers", WriteLayeredScreen}};
    for (const auto& screen : screens)
    {
        const std::string name = std::string(screen.first) + ".layout";
        CVUHostTestHome dir;
        screen.second(dir, screen.first);
        std::vector<std::string> environment = Environment(dir);
        environment.push_back("VU_TEST_APP_SCREEN=" + name);
        Child child(HeadlessArguments(dir), environment);
        ASSERT_TRUE(child.WaitFor("First frame with the screen")) << child.Error();
        EXPECT_EQ(0, child.Terminate()) << child.Error();
        EXPECT_NE(std::string::npos, Find(child.Error(), "Screen [" + name + "] staged"));
        EXPECT_EQ(std::string::npos, Find(child.Error(), " E/")) << child.Error();
        EXPECT_EQ(std::string::npos, Find(child.Error(), "Missing font")) << child.Error();
        EXPECT_EQ(std::string::npos, Find(child.Error(), "Sanitizer")) << child.Error();
    }
}

// A screen without a layout is reported and the program keeps running.
TEST(HostExecutable, AMissingScreenIsReportedAndTheProgramRunsOn)
{
    CVUHostTestHome dir;
    std::vector<std::string> environment = Environment(dir);
    environment.push_back("VU_TEST_APP_SCREEN=Nowhere.layout");
    Child child(HeadlessArguments(dir), environment);
    ASSERT_TRUE(child.WaitFor("Failed to import the composition. Template Name: Nowhere.layout")) << child.Error();
    ASSERT_TRUE(child.WaitFor("Application did become active")) << child.Error();
    EXPECT_EQ(0, child.Terminate()) << child.Error();
}
