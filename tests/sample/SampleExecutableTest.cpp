#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "SampleDriver.h"
#include "SampleTestSupport.h"

// The real sample, headless, with its packed layouts and fonts beside it:
// it becomes active, starts its automation server on port 12345 (or says it
// could not, and runs on), loads the main screen with its two page buttons,
// logs no other error, and ends with status 0 on SIGTERM after a clean
// teardown (the sanitizers report nothing).
TEST(SampleExecutable, StartsOnTheMainScreenAndEndsCleanlyOnSigterm)
{
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(VU_TEST_SAMPLE_APP).parent_path() /
                                        "assets/layout/default/MainScreen_PageButton.layout"));
    SampleProcess sample({"--headless", "--verbose"});
    ASSERT_TRUE(sample.WaitFor("Application did become active", 1, kVuTestProgramDeadlineMs)) << sample.Error();
    // The main screen's first change has run its in animation and loaded
    // (a debug line: --verbose shows it).
    ASSERT_TRUE(sample.WaitFor("Proceeding with Load.", 1, kVuTestProgramDeadlineMs)) << sample.Error();
    EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();
    const std::string text = sample.Error();
    // Another program may hold the port: the server then says so.
    const bool started = text.find("did start on port 12345") != std::string::npos;
    const bool refused = text.find("did stop with error") != std::string::npos ||
                         text.find("Failed to initialize socket server") != std::string::npos;
    EXPECT_TRUE(started != refused) << text;
    for (const char* bad : {"Assertion failed", "Missing placeholder", "Sanitizer", " F/"})
        EXPECT_EQ(std::string::npos, text.find(bad)) << bad << "\n" << text;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" E/") != std::string::npos && line.find("socket server") == std::string::npos)
            ADD_FAILURE() << line;
}

// "--assets" naming a folder that is not there: a failed start with status 1
// and a message naming the folder, before anything starts (no abort).
TEST(SampleExecutable, MissingAssetsFolderExitsWithStatus1)
{
    SampleProcess sample({"--headless", "--automation-port", "0", "--assets", "/nonexistent/vuro-assets"});
    EXPECT_EQ(1, sample.Wait()) << sample.Error();
    EXPECT_NE(std::string::npos, sample.Error().find("/nonexistent/vuro-assets")) << sample.Error();
    EXPECT_EQ(std::string::npos, sample.Error().find("Application did become active")) << sample.Error();
}

// "--assets" naming a folder that exists but holds nothing: a failed start
// with status 1 and a message naming the missing layout and the folder
// (before, the sample aborted on its first screen with status 134).
TEST(SampleExecutable, EmptyAssetsFolderExitsWithStatus1)
{
    char path[] = "/tmp/vuroemptyassetsXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(path));
    const std::string folder = path;
    {
        SampleProcess sample({"--headless", "--automation-port", "0", "--assets", folder});
        EXPECT_EQ(1, sample.Wait()) << sample.Error();
        EXPECT_NE(std::string::npos, sample.Error().find("The screen layout [MainScreen_Main.layout] is not in the "
                                                         "assets folder '" + folder))
            << sample.Error();
        EXPECT_EQ(std::string::npos, sample.Error().find("Assertion failed")) << sample.Error();
        EXPECT_EQ(std::string::npos, sample.Error().find("Application did become active")) << sample.Error();
    }
    std::filesystem::remove_all(folder);
}

// "--assets" naming a folder with the screens' layouts but no font: the
// sample says once, at start-up and before it becomes active, which font file
// it needs and where it looked, and runs on. Its texts, which cannot be
// drawn, do not repeat the invalid font as an error, neither on the first
// screen nor after a change to the button screen and a press that changes a
// text (each layout still reports the font it could not load).
TEST(SampleExecutable, AssetsFolderWithoutFontsSaysOnceWhichFontIsMissing)
{
    const SampleFontlessAssets assets;
    const std::string& folder = assets.Folder();
    ASSERT_FALSE(folder.empty());
    {
        SampleProcess sample({"--headless", "--verbose", "--automation-port", "0", "--assets", folder});
        std::unique_ptr<sampledriver::Driver> connected;
        const std::string buttons = sampledriver::MainScreenButtons(sample, connected);
        ASSERT_FALSE(buttons.empty());
        sampledriver::Driver& driver = *connected;
        // The first change has ended: the push is taken.
        ASSERT_TRUE(sample.WaitFor(kSampleChangeEnded, 1, kVuTestProgramDeadlineMs)) << sample.Error();
        EXPECT_EQ("{\"status\":0}", driver.Command("click", {buttons}));
        const std::string push = sampledriver::Handle(sampledriver::PollUntil(
            driver, "getelementbyname", {"PushButton", ""},
            [](const std::string& r) { return !sampledriver::Handle(r).empty(); }));
        ASSERT_FALSE(push.empty()) << sample.Error();
        ASSERT_TRUE(sample.WaitFor(kSampleChangeEnded, 2)) << sample.Error();
        EXPECT_EQ("{\"status\":0}", driver.Command("click", {push}));
        EXPECT_NE(std::string::npos, sampledriver::PollUntil(driver, "gettext", {push}, [](const std::string& r) {
                                         return r.find("Pushed 1 Time\"") != std::string::npos;
                                     }).find("Pushed 1 Time"));
        EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();

        const std::string text = sample.Error();
        // The font and its file as the screens' layouts name them.
        const std::string missing = "The font [DejaVuSans] (file DejaVuSans.ttf) is not in the assets folder '" +
                                    folder + "/': the screens' texts cannot be drawn.";
        const size_t said = text.find(missing);
        ASSERT_NE(std::string::npos, said) << text;
        EXPECT_EQ(std::string::npos, text.find(missing, said + 1)) << "said twice\n" << text;
        EXPECT_LT(said, text.find("Application did become active")) << text;
        // An error line of the sample's own.
        EXPECT_NE(std::string::npos, text.find(" E/VuroEngineVaruzoSampleApp: " + missing)) << text;
        int invalid = 0;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.find(" E/") != std::string::npos && line.find("is not valid.") != std::string::npos)
                ++invalid;
        EXPECT_LE(invalid, 1) << text;
        // Each layout that names the missing font, loaded again and again,
        // says it at debug severity only: each line once as an error or a
        // warning.
        for (const char* said : {"Loading font [DejaVuSans] has failed.", "Cannot load font from ",
                                 "Missing font DejaVuSans. Falling back to default."})
        {
            int loud = 0;
            std::istringstream all(text);
            for (std::string line; std::getline(all, line);)
                if ((line.find(" E/") != std::string::npos || line.find(" W/") != std::string::npos) &&
                    line.find(said) != std::string::npos)
                    ++loud;
            EXPECT_LE(loud, 1) << said << "\n" << text;
        }
        for (const char* bad : {"Assertion failed", "Sanitizer", " F/"})
            EXPECT_EQ(std::string::npos, text.find(bad)) << bad << "\n" << text;
    }
}

// The test helper once the sample is reaped: no status to give (-1, never a
// false 0) and no signal sent to an id that may belong to another process now.
TEST(SampleExecutable, WaitAndStopAfterTheExitFindNoChild)
{
    SampleProcess sample({"--headless", "--automation-port", "0", "--assets", "/nonexistent/vuro-assets"});
    ASSERT_EQ(1, sample.Wait()) << sample.Error();
    EXPECT_EQ(-1, sample.Wait(100));
    EXPECT_EQ(-1, sample.Stop(SIGTERM, 100));
}

// "--help" prints the usage and every option on standard output and ends
// with status 0.
TEST(SampleExecutable, HelpPrintsTheUsageAndExitsWith0)
{
    FILE* pipe = popen(VU_TEST_SAMPLE_APP " --help 2>/dev/null", "r");
    ASSERT_NE(nullptr, pipe);
    std::string out;
    char buffer[512];
    while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
        out += buffer;
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_EQ(0u, out.find("usage:")) << out;
    for (const char* option : {"--headless", "--window", "--size", "--density", "--assets", "--automation-port",
                               "--automation-bind-all", "--help"})
        EXPECT_NE(std::string::npos, out.find(std::string("\n  ") + option)) << option << "\n" << out;
}

// At the default log level a start-up writes what a user needs: the lines
// the README and drivers rely on, warnings and errors, and few others.
TEST(SampleExecutable, DefaultStartupLogIsShort)
{
    SampleProcess sample({"--headless", "--automation-port", "0"});
    // The main screen is up once a driver finds its page button.
    std::unique_ptr<sampledriver::Driver> driver;
    EXPECT_FALSE(sampledriver::MainScreenButtons(sample, driver).empty());
    EXPECT_EQ(0, sample.Stop(SIGTERM)) << sample.Error();
    const std::string text = sample.Error();
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++count;
        EXPECT_EQ(std::string::npos, line.find(" D/")) << line;
    }
    EXPECT_LE(count, 20) << text;
}
