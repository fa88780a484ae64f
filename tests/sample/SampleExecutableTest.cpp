#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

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
    SampleProcess sample;
    ASSERT_TRUE(sample.WaitFor("Application did become active")) << sample.Error();
    // The main screen's first change has run its in animation and loaded.
    ASSERT_TRUE(sample.WaitFor("Proceeding with Load.")) << sample.Error();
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
