/*
 * Tests the checked OpenGL entry points and CVUGL::CheckError against CVUFakeGL, which stands in
 * for the driver: it serves a version string and extensions, can leave out commands, records calls
 * and hands out queued errors. Init() on the fake fills the process-wide CVUGL::CurrentAPI table
 * that the VuGL calls go through. The death tests run a statement in a child process and match its
 * assertion text. The other tests load the table, reset what loading recorded, then compare calls,
 * error reads and log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/VuGL.h"
#include "support/VuFakeGL.h"
#include "support/VuTestLogCapture.h"

class GLWrapperDeathTest : public ::testing::Test
{
protected:
    // "threadsafe" re-executes the test binary for each death statement, so the child runs the
    // test body again from its start instead of forking mid-way.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GLWrapperDeathTest, CallBeforeInitStopsWithoutReachingTheDriver)
{
    // The table is static and outlives a test, so it is emptied here in case an earlier test in
    // this process loaded it.
    CVUGL::CurrentAPI = CVUGL::API();
    EXPECT_DEATH(VuGLClear(GL_COLOR_BUFFER_BIT),
                 "Assertion failed: CVUGL was not initialized\\. Did you call CVUGL::Init\\(\\) before calling "
                 "'glClear'\\?");
}

TEST_F(GLWrapperDeathTest, CallAfterAFailedLoadReportsTheMissingInitialisation)
{
    // "OpenGL ES 3" has no minor number, so Init() must return false. If it succeeded, the
    // statement would end without dying and the test would fail.
    EXPECT_DEATH(
        {
            CVUFakeGL fake;
            fake.version = "OpenGL ES 3";
            if (!fake.Init())
                VuGLClear(GL_COLOR_BUFFER_BIT);
        },
        "CVUGL was not initialized\\. Did you call CVUGL::Init\\(\\) before calling 'glClear'\\?");
}

TEST_F(GLWrapperDeathTest, MissingGetStringiStopsTheIndexedExtensionQuery)
{
    // The statement ends at Init(): the load itself reads the extensions by index on ES 3.0, so
    // the null glGetStringi has to stop it there.
    EXPECT_DEATH(
        {
            CVUFakeGL fake;
            fake.version = "OpenGL ES 3.0";
            fake.missing.insert("glGetStringi");
            fake.indexedExtensions = {"GL_KHR_debug"};
            fake.Init();
        },
        "Assertion failed: 'glGetStringi' procedure for 'OpenGL ES 3\\.0' and 'OpenGL 3\\.0' is null\\.");
}

TEST_F(GLWrapperDeathTest, MissingCommandNamesItsFirstVersions)
{
    // The two versions belong to the command, not to the context: this one entered ES at 3.1 but
    // desktop GL at 1.0.
    EXPECT_DEATH(
        {
            CVUFakeGL fake;
            fake.missing.insert("glGetTexLevelParameteriv");
            fake.Init();
            GLint value = 0;
            VuGLGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
        },
        "Assertion failed: 'glGetTexLevelParameteriv' procedure for 'OpenGL ES 3\\.1' and 'OpenGL 1\\.0' is null\\.");
}

TEST(GLWrapper, ArgumentsAndResultsPassThroughUnchanged)
{
    CVUFakeGL fake;
    ASSERT_TRUE(fake.Init());
    // Init() makes GL calls of its own, so the record and the counter restart here.
    fake.calls.clear();
    fake.getErrorCalls = 0;
    fake.pendingErrors = {GL_INVALID_VALUE};
    VuGLClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    VuGLTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 3, 5, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(-1, VuGLGetUniformLocation(7, "VuUnused"));
    EXPECT_EQ(0, fake.getErrorCalls) << "wrappers never read the error state";
    // The error queued before the three calls comes out only now, and once; the second read finds
    // the queue empty.
    EXPECT_EQ(static_cast<GLenum>(GL_INVALID_VALUE), VuGLGetError());
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
    // Arguments are recorded in hex where they are enums or masks: 0x4000 | 0x100 gives 0x4100.
    EXPECT_EQ((std::vector<std::string>{"glClear(0x4100)", "glTexImage2D(0xDE1, 1, 0x1908, 3, 5, 0, 0x1908, 0x1401, null)",
                                        "glGetUniformLocation(7, VuUnused)"}),
              fake.calls);
    EXPECT_STREQ("Vuro", reinterpret_cast<const char *>(VuGLGetString(GL_VENDOR)));
}

TEST(GLCheckError, DoesNothingBeforeInit)
{
    CVUFakeGL fake;
    CVUTestLogCapture log;
    // Without Init() the queued error has to stay unread, hence zero reads below.
    fake.pendingErrors = {GL_INVALID_ENUM};
    CVUGL::CheckError("label");
    EXPECT_EQ(0, fake.getErrorCalls);
    EXPECT_TRUE(log.Lines().empty());
}

TEST(GLCheckError, DrainsAndNamesEveryPendingError)
{
    // Lines are expected in queue order. 0x04FF and 0x0508 lie just outside the named codes 0x0500
    // to 0x0507, and unknown codes print in upper-case hex without leading zeros.
    struct Case
    {
        std::vector<unsigned int> pending;
        std::vector<std::string> lines;
    } cases[] = {
        {{}, {}},
        {{GL_INVALID_ENUM, GL_OUT_OF_MEMORY},
         {"label: GL_INVALID_ENUM: An unacceptable value is specified for an enumerated argument.",
          "label: GL_OUT_OF_MEMORY: There is not enough memory left to execute the command."}},
        {{GL_INVALID_VALUE, GL_INVALID_OPERATION, 0x0503, 0x0504},
         {"label: GL_INVALID_VALUE: A numeric argument is out of range.",
          "label: GL_INVALID_OPERATION: The specified operation is not allowed in the current state.",
          "label: GL_STACK_OVERFLOW: This function caused a stack overflow.",
          "label: GL_STACK_UNDERFLOW: This function would cause a stack underflow."}},
        {{GL_INVALID_FRAMEBUFFER_OPERATION, 0x0507},
         {"label: GL_INVALID_FRAMEBUFFER_OPERATION: The command is trying to render to or read from the framebuffer "
          "while the currently bound framebuffer is not framebuffer complete.",
          "label: GL_CONTEXT_LOST: The context has been lost, due to a graphics card reset."}},
        {{0x1234, 0x04FF, 0x0508, 0xFFFFFFFFu},
         {"label: Unknown error 0x1234", "label: Unknown error 0x4FF", "label: Unknown error 0x508",
          "label: Unknown error 0xFFFFFFFF"}},
    };
    for (const Case &c : cases)
    {
        CVUFakeGL fake;
        ASSERT_TRUE(fake.Init());
        CVUTestLogCapture log;
        fake.getErrorCalls = 0;
        fake.pendingErrors.assign(c.pending.begin(), c.pending.end());
        CVUGL::CheckError("label");
        // The extra read is the one that returns GL_NO_ERROR and ends the loop: two errors take
        // three reads, none takes one.
        EXPECT_EQ(static_cast<int>(c.pending.size()) + 1, fake.getErrorCalls);
        EXPECT_EQ(c.lines, log.Texts(VU_LOG_SEVERITY_ERROR));
        // Equal totals show that nothing was logged at another severity.
        EXPECT_EQ(c.lines.size(), log.Lines().size());
        for (const CVUTestLogCapture::Line &line : log.Lines())
            EXPECT_EQ("CVUGL", line.tag);
    }
}

TEST(GLCheckError, TableWithoutGetErrorReturnsQuietly)
{
    CVUFakeGL fake;
    ASSERT_TRUE(fake.Init());
    // Only this entry is cleared after a good load, so CheckError has to test the pointer itself
    // rather than rely on the table being loaded.
    CVUGL::CurrentAPI.procs[CVUGL::glGetError_PROC] = nullptr;
    CVUTestLogCapture log;
    CVUGL::CheckError("label");
    EXPECT_TRUE(log.Lines().empty());
}
