/*
 * Runs the GL loader against a fake driver and checks the global record CVUGL::CurrentAPI that it
 * fills. Each test sets the fake's version, extension names, missing commands or pending errors,
 * calls Init, then reads the record and the captured log. The version decides what follows: which
 * flags are set, whether extensions come from one string or an indexed list, and which list of
 * known names they are matched against. Because the record is global, what a test reads is the
 * result of its latest Init.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/VuGL.h"
#include "support/VuFakeGL.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Copies the names into standard strings, in the order the loader stored them, so that they
// compare and print in the expectations.
std::vector<std::string> Extensions()
{
    std::vector<std::string> names;
    for (const CVUString &name : CVUGL::CurrentAPI.extensions)
        names.push_back(name.GetData());
    return names;
}

// One character per version flag in index order, with the four ES versions ahead of the eighteen
// desktop ones.
std::string SetFlags()
{
    std::string flags;
    for (int i = 0; i < CVUGL::VERSION_COUNT; ++i)
        flags += CVUGL::CurrentAPI.versionFlags[i] ? '1' : '0';
    return flags;
}

// Tells whether a failed load left any command pointer behind.
bool AllSlotsNull()
{
    for (int i = 0; i < CVUGL::COMMAND_COUNT; ++i)
    {
        if (CVUGL::CurrentAPI.procs[i] != nullptr)
            return false;
    }
    return true;
}
}

// A version sets its own flag and those of the lower versions of the same API, never those of the
// other. Desktop 4.1 sets fourteen flags, 1.0 to 4.1. ES 1.1 sets none, as the ES flags start at
// 2.0.
TEST(GLLoader, VersionTextsBecomeVersionFlags)
{
    struct Case
    {
        const char *version;
        bool es;
        int major;
        // Read as a whole number, not a digit: "3.10" gives 10, which sets the flags up to 3.3 but
        // not 4.0.
        int minor;
        // flags "ES2.0 ES3.0 ES3.1 ES3.2 | 1.0 1.1 1.2 1.3 1.4 1.5 2.0 2.1 3.0 3.1 3.2 3.3 4.0 4.1 4.2 4.3 4.4 4.5"
        const char *flags;
        // True where the major version is 3 or more, the point from which extensions are read one
        // by one.
        bool indexed;
        const char *detected;
    } cases[] = {
        {"OpenGL ES 3.0 Vendor build 1234.5", true, 3, 0, "1100" "000000000000000000", true, "Detected OpenGL ES 3.0"},
        {"OpenGL ES 2.0 Mesa", true, 2, 0, "1000" "000000000000000000", false, "Detected OpenGL ES 2.0"},
        {"OpenGL ES 3.2 Mesa 22.3.6", true, 3, 2, "1111" "000000000000000000", true, "Detected OpenGL ES 3.2"},
        {"OpenGL ES-CM 1.1", true, 1, 1, "0000" "000000000000000000", false, "Detected OpenGL ES 1.1"},
        {"4.1 INTEL-10.2", false, 4, 1, "0000" "111111111111110000", true, "Detected OpenGL 4.1"},
        {"2.1 Mesa", false, 2, 1, "0000" "111111110000000000", false, "Detected OpenGL 2.1"},
        {"3.10", false, 3, 10, "0000" "111111111111000000", true, "Detected OpenGL 3.10"},
        {"4.5 (Core Profile)", false, 4, 5, "0000" "111111111111111111", true, "Detected OpenGL 4.5"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.version);
        CVUFakeGL fake;
        CVUTestLogCapture log;
        fake.version = c.version;
        // The two sources offer different names, so the extension found later tells which of them
        // was read.
        fake.extensionString = "GL_SINGLE_STRING";
        fake.indexedExtensions = {"GL_INDEXED"};
        ASSERT_TRUE(fake.Init());
        EXPECT_TRUE(CVUGL::CurrentAPI.bInitialized);
        EXPECT_EQ(c.es, CVUGL::CurrentAPI.bIsES);
        EXPECT_EQ(c.major, CVUGL::CurrentAPI.nMajorVersion);
        EXPECT_EQ(c.minor, CVUGL::CurrentAPI.nMinorVersion);
        EXPECT_EQ(c.flags, SetFlags());
        EXPECT_EQ(std::vector<std::string>{c.indexed ? "GL_INDEXED" : "GL_SINGLE_STRING"}, Extensions());
        EXPECT_EQ(1, log.Count(c.detected));
        EXPECT_EQ(1, log.Count(std::string("Version: ") + c.version));
        EXPECT_EQ(1, log.Count("Vendor: Vuro"));
        EXPECT_EQ(1, log.Count("Renderer: Fake GL"));
        EXPECT_EQ("Vuro", CVUGL::CurrentAPI.vendor);
    }
}

// A load can fail on an unreadable version, a null version or a missing basic command. Each
// failure logs one error and leaves the record uninitialised with all its command slots null.
TEST(GLLoader, FailedLoadsResetTheRecord)
{
    struct Case
    {
        // "OpenGL ES 3" has no minor number, and "Version 3.0" starts with neither a digit nor the
        // ES prefix, so both are refused.
        const char *version;
        bool nullVersion;
        const char *missing;
        const char *message;
    } cases[] = {
        {"OpenGL ES 3", false, nullptr, "Could not determine OpenGL/OpenGLES version."},
        {"Version 3.0", false, nullptr, "Could not determine OpenGL/OpenGLES version."},
        {"", false, nullptr, "Could not determine OpenGL/OpenGLES version."},
        {"OpenGL ES 2.0", true, nullptr, "Missing context. Make sure your context is created and made active/current."},
        {"OpenGL ES 2.0", false, "glGetError", "Could not find 'glGetError'"},
        {"OpenGL ES 2.0", false, "glGetString", "Could not find 'glGetString'"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.message);
        CVUFakeGL fake;
        CVUTestLogCapture log;
        fake.version = c.version;
        fake.nullVersion = c.nullVersion;
        if (c.missing != nullptr)
            fake.missing.insert(c.missing);
        EXPECT_FALSE(fake.Init());
        // Compares the full list of errors, so a second message following the first would fail
        // too.
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Texts(VU_LOG_SEVERITY_ERROR));
        EXPECT_FALSE(CVUGL::CurrentAPI.bInitialized);
        EXPECT_TRUE(AllSlotsNull());
        // The difference is zero only if the version commands were all looked up and nothing after
        // them, even when one of the basic commands is missing.
        EXPECT_EQ(0, fake.lookups - CVUGL::VERSION_COMMAND_COUNT) << "the extension loader must not run";
    }
}

TEST(GLLoader, SingleStringFormSplitsAtBlanksOnly)
{
    CVUFakeGL fake;
    CVUTestLogCapture log;
    // Leading, doubled and trailing blanks must not yield empty names, and the tab stays inside
    // its name. The run of three names without blanks is a special case that the loader cuts into
    // three.
    fake.extensionString = "  GL_A  GL_B\tTAB GL_EXT_debug_labelGL_EXT_debug_markerGL_EXT_robustness GL_C ";
    ASSERT_TRUE(fake.Init());
    EXPECT_EQ((std::vector<std::string>{"GL_A", "GL_B\tTAB", "GL_EXT_debug_label", "GL_EXT_debug_marker",
                                        "GL_EXT_robustness", "GL_C"}),
              Extensions());
    EXPECT_EQ(1, log.Count("Extension: GL_EXT_debug_marker"));
    // The joined name must not be logged besides its parts.
    EXPECT_EQ(0, log.Count("Extension: GL_EXT_debug_labelGL_EXT_debug_markerGL_EXT_robustness"));
    // The three split names are ES extensions, matched like any other.
    EXPECT_TRUE(CVUGL::CurrentAPI.extensionFlags[CVUGL::GL_EXT_debug_label_FLAG]);
    EXPECT_TRUE(CVUGL::CurrentAPI.extensionFlags[CVUGL::GL_EXT_debug_marker_FLAG]);
    EXPECT_TRUE(CVUGL::CurrentAPI.extensionFlags[CVUGL::GL_EXT_robustness_FLAG]);
}

// Covers a null extension string in the single string form and empty entries in the indexed form.
TEST(GLLoader, NullOrEmptyExtensionTextsAddNothing)
{
    {
        CVUFakeGL fake;
        fake.nullExtensionString = true;
        ASSERT_TRUE(fake.Init());
        EXPECT_TRUE(Extensions().empty());
    }
    {
        CVUFakeGL fake;
        CVUTestLogCapture log;
        fake.version = "OpenGL ES 3.0";
        // The empty entries stand on both sides of a real one, so skipping them must not end the
        // loop early. They raise no warning as unknown names either.
        fake.indexedExtensions = {"", "GL_KHR_debug", ""};
        ASSERT_TRUE(fake.Init());
        EXPECT_EQ(std::vector<std::string>{"GL_KHR_debug"}, Extensions());
        EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_WARNING).empty());
        EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
    }
}

// The joined name is cut up in this form too, and its parts take its place between the neighbours,
// so the order of the list is kept.
TEST(GLLoader, IndexedFormSplitsTheJoinedDebugName)
{
    CVUFakeGL fake;
    fake.version = "OpenGL ES 3.0";
    fake.indexedExtensions = {"GL_OES_depth_texture", "GL_EXT_debug_labelGL_EXT_debug_markerGL_EXT_robustness",
                              "GL_KHR_debug"};
    ASSERT_TRUE(fake.Init());
    EXPECT_EQ((std::vector<std::string>{"GL_OES_depth_texture", "GL_EXT_debug_label", "GL_EXT_debug_marker",
                                        "GL_EXT_robustness", "GL_KHR_debug"}),
              Extensions());
    // One integer query is all the fake records for the whole load.
    EXPECT_EQ(std::vector<std::string>{"glGetIntegerv(0x821D)"}, fake.calls);
}

// Names must match exactly: another letter case or a trailing blank makes them unknown. A repeated
// name sets its flag the first time and is reported as unsupported the second time, which is why
// GL_KHR_debug appears among both the flags and the warnings.
TEST(GLLoader, ExtensionsAreMatchedAgainstTheListOfTheApiInUse)
{
    struct Case
    {
        const char *version;
        std::vector<std::string> listed;  // indexed form for 3.0 and later, else joined with blanks
        // Must be in ascending order, because the flags found are collected by index and compared
        // as a list.
        std::vector<int> flags;
        std::vector<std::string> warnings;
    } cases[] = {
        {"OpenGL ES 3.0",
         {"GL_OES_depth_texture", "GL_ARB_multitexture", "GL_KHR_debug", "GL_KHR_debug", "gl_khr_debug",
          "GL_KHR_debug ", "GL_OES_draw_texture", "GL_VENDOR_unknown"},
         {CVUGL::GL_KHR_debug_FLAG, CVUGL::GL_OES_depth_texture_FLAG},
         {"GL_ARB_multitexture is unsupported.", "GL_KHR_debug is unsupported.", "gl_khr_debug is unsupported.",
          "GL_KHR_debug  is unsupported.", "GL_OES_draw_texture is unsupported.",
          "GL_VENDOR_unknown is unsupported."}},
        {"4.5",
         {"GL_ARB_multitexture", "GL_OES_depth_texture", "GL_KHR_debug", "GL_OES_fixed_point"},
         {CVUGL::GL_ARB_multitexture_FLAG, CVUGL::GL_KHR_debug_FLAG, CVUGL::GL_OES_fixed_point_FLAG},
         {"GL_OES_depth_texture is unsupported."}},
        // An ES 1 context matches the ES list; extensions of ES 1 alone are unknown.
        {"OpenGL ES-CM 1.1",
         {"GL_OES_point_sprite", "GL_OES_texture_npot"},
         {CVUGL::GL_OES_texture_npot_FLAG},
         {"GL_OES_point_sprite is unsupported."}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.version);
        CVUFakeGL fake;
        CVUTestLogCapture log;
        fake.version = c.version;
        // Both sources get the same names, and the version under test decides which one the loader
        // reads.
        fake.indexedExtensions = c.listed;
        for (const std::string &name : c.listed)
            fake.extensionString += name + " ";
        ASSERT_TRUE(fake.Init());
        std::vector<int> set;
        for (int i = 0; i < CVUGL::EXTENSION_COUNT; ++i)
        {
            if (CVUGL::CurrentAPI.extensionFlags[i])
                set.push_back(i);
        }
        EXPECT_EQ(c.flags, set);
        EXPECT_EQ(c.warnings, log.Texts(VU_LOG_SEVERITY_WARNING));
    }
}

// Missing commands do not fail the load: their slots stay null. Extension commands are looked up
// whether or not their extension is listed, so a filled slot does not mean the extension is
// supported.
TEST(GLLoader, EveryCommandIsLookedUpOnceAndExtensionSlotsFillWithoutAList)
{
    CVUFakeGL fake;
    fake.missing = {"glAlphaFuncxOES", "glClearDepthf"};
    ASSERT_TRUE(fake.Init());
    // Missing commands count as lookups too, so the total equals the number of slots.
    EXPECT_EQ(CVUGL::COMMAND_COUNT, fake.lookups);
    EXPECT_TRUE(Extensions().empty());
    // ES context: desktop-only extension commands are still looked up.
    EXPECT_NE(nullptr, CVUGL::CurrentAPI.procs[CVUGL::glAccumxOES_PROC]);
    EXPECT_NE(nullptr, CVUGL::CurrentAPI.procs[CVUGL::glActiveTextureARB_PROC]);
    EXPECT_EQ(nullptr, CVUGL::CurrentAPI.procs[CVUGL::glAlphaFuncxOES_PROC]);
    EXPECT_EQ(nullptr, CVUGL::CurrentAPI.procs[CVUGL::glClearDepthf_PROC]);
    for (int i = 0; i < CVUGL::EXTENSION_COUNT; ++i)
        ASSERT_FALSE(CVUGL::CurrentAPI.extensionFlags[i]);
}

// Going from ES 3.2 down to ES 2.0 shows that flags and extensions of the first load do not linger
// in the second.
TEST(GLLoader, SecondInitStartsFromAFreshRecord)
{
    CVUFakeGL fake;
    fake.version = "OpenGL ES 3.2";
    fake.indexedExtensions = {"GL_OES_depth_texture"};
    ASSERT_TRUE(fake.Init());
    ASSERT_TRUE(CVUGL::CurrentAPI.extensionFlags[CVUGL::GL_OES_depth_texture_FLAG]);

    fake.version = "OpenGL ES 2.0";
    fake.extensionString = "GL_OES_texture_npot";
    ASSERT_TRUE(fake.Init());
    EXPECT_FALSE(CVUGL::CurrentAPI.extensionFlags[CVUGL::GL_OES_depth_texture_FLAG]);
    EXPECT_TRUE(CVUGL::CurrentAPI.extensionFlags[CVUGL::GL_OES_texture_npot_FLAG]);
    EXPECT_FALSE(CVUGL::CurrentAPI.versionFlags[CVUGL::GL_ES_VERSION_3_0_FLAG]);
    EXPECT_EQ(std::vector<std::string>{"GL_OES_texture_npot"}, Extensions());
}

// The driver's texts live only as long as its context; the loaded record,
// read later (the capabilities of a render system made after a context was
// replaced), keeps its own copies.
TEST(GLLoader, DriverTextsOutliveTheDriversOwnCopies)
{
    // The fake plays the driver that owns the texts. After the load they are replaced by much
    // longer ones, so a record that held only pointers would no longer read as the original texts.
    CVUFakeGL fake;
    fake.version = "OpenGL ES 3.0 Fake";
    fake.vendor = "Vuro";
    ASSERT_TRUE(fake.Init());
    // The driver frees and reuses its texts.
    fake.version = std::string(200, 'v');
    fake.vendor = std::string(200, 'w');
    fake.renderer = std::string(200, 'r');
    EXPECT_EQ("OpenGL ES 3.0 Fake", CVUGL::CurrentAPI.version);
    EXPECT_EQ("Vuro", CVUGL::CurrentAPI.vendor);
    EXPECT_EQ("Fake GL", CVUGL::CurrentAPI.renderer);
}

// An error already waiting when loading starts is logged, not left for a later caller to find, and
// it does not make Init fail.
TEST(GLLoader, ErrorsRaisedWhileLoadingAreDrainedAndLoggedWithTheSourceLine)
{
    CVUFakeGL fake;
    CVUTestLogCapture log;
    fake.version = "OpenGL ES 3.0";
    fake.indexedExtensions = {"GL_KHR_debug"};
    fake.pendingErrors = {GL_INVALID_ENUM};
    ASSERT_TRUE(fake.Init());
    const std::vector<std::string> errors = log.Texts(VU_LOG_SEVERITY_ERROR);
    ASSERT_EQ(1u, errors.size());
    // Position 0 means the message begins with the source file's name; the line number follows it
    // and is left open, so edits to that file do not break the test.
    EXPECT_EQ(0u, errors[0].find("VuGLLoadVersionFunctions.cpp:"));
    EXPECT_NE(std::string::npos,
              errors[0].find(": GL_INVALID_ENUM: An unacceptable value is specified for an enumerated argument."));
}
