/*
 * Pins the static GL tables: command, extension and version names, the flag arrays beside them and
 * the enumerators that index them. No GL context is needed. The arrays are parallel, so one index
 * has to mean the same entry in each, and the sizes, the sorted order and the sample entries show
 * when a row is added, lost or moved. An intended change to the tables needs the numbers here
 * changed with it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "renderer/VuGL.h"

namespace
{
int CountTrue(const bool *flags, int count)
{
    int n = 0;
    for (int i = 0; i < count; ++i)
        n += flags[i] ? 1 : 0;
    return n;
}

// Returns the slot of a name, or -1, which is the expected answer for commands that must be
// absent.
int FindCommand(const char *name)
{
    for (int i = 0; i < CVUGL::COMMAND_COUNT; ++i)
    {
        if (std::strcmp(CVUGL::s_commandNames[i], name) == 0)
            return i;
    }
    return -1;
}
}

TEST(GLTables, CommandTableHasTheKnownSizeOrderAndSplit)
{
    ASSERT_EQ(2800, CVUGL::COMMAND_COUNT);
    EXPECT_STREQ("glAccumxOES", CVUGL::s_commandNames[0]);
    EXPECT_STREQ("glWriteMaskEXT", CVUGL::s_commandNames[CVUGL::COMMAND_COUNT - 1]);
    // Strictly less rules out duplicates as well as disorder. The order is that of strcmp, so
    // capitals sort before small letters.
    for (int i = 1; i < CVUGL::COMMAND_COUNT; ++i)
        ASSERT_LT(std::strcmp(CVUGL::s_commandNames[i - 1], CVUGL::s_commandNames[i]), 0) << i;

    // The two groups share the table without overlap: 772 + 2028 = 2800.
    EXPECT_EQ(772, CountTrue(CVUGL::s_commandIsVersion, CVUGL::COMMAND_COUNT));
    EXPECT_EQ(772, CVUGL::VERSION_COMMAND_COUNT);
    EXPECT_EQ(2028, CVUGL::EXTENSION_COMMAND_COUNT);
}

TEST(GLTables, SlotsNameTextsAndEnumeratorsAgree)
{
    EXPECT_STREQ("glClear", CVUGL::glClearStr);
    EXPECT_STREQ("glActiveTexture", CVUGL::glActiveTextureStr);
    // Goes from the enumerator to the name, so a shift between the two shows up as a wrong text.
    EXPECT_STREQ("glClear", CVUGL::s_commandNames[CVUGL::glClear_PROC]);
    EXPECT_STREQ("glGetStringi", CVUGL::s_commandNames[CVUGL::glGetStringi_PROC]);
    EXPECT_STREQ("glWriteMaskEXT", CVUGL::s_commandNames[CVUGL::glWriteMaskEXT_PROC]);
    EXPECT_EQ(0, CVUGL::glAccumxOES_PROC);
}

// Some names must be missing although a close relative is present: glAlphaFuncx is absent while
// glAlphaFuncxOES is an extension command, and likewise for glFrustumf and glFrustumfOES.
TEST(GLTables, VersionAndExtensionCommandsFollowTheRegistryRules)
{
    struct Case
    {
        const char *name;
        int expected;  // 1 version command, 0 extension command, -1 absent
    } cases[] = {
        {"glActiveTexture", 1}, {"glClear", 1}, {"glGetError", 1}, {"glGetStringi", 1},
        {"glBlendBarrier", 1}, {"glPrimitiveBoundingBox", 1}, {"glClearDepthf", 1},
        {"glClientActiveTexture", 1}, {"glMultiTexCoord1d", 1}, {"glLoadTransposeMatrixf", 1},
        {"glFogCoordf", 1}, {"glWindowPos2d", 1}, {"glSecondaryColor3f", 1}, {"glColorP3ui", 1},
        {"glAlphaFuncxOES", 0}, {"glFrustumfOES", 0}, {"glClipPlanefOES", 0}, {"glOrthofOES", 0},
        {"glActiveTextureARB", 0}, {"glNewBufferRegion", 0}, {"glColorTable", 0}, {"glPixelStorex", 0},
        {"glBegin", -1}, {"glAccum", -1}, {"glMatrixMode", -1}, {"glArrayElement", -1},
        {"glAlphaFuncx", -1}, {"glFrustumf", -1}, {"glClipPlanef", -1}, {"glOrthof", -1},
        {"glSpecializeShader", -1}, {"glMaxShaderCompilerThreadsKHR", -1},
    };
    for (const Case &c : cases)
    {
        const int slot = FindCommand(c.name);
        if (c.expected < 0)
            EXPECT_EQ(-1, slot) << c.name;
        else
        {
            // Asserted, because a slot of -1 would index before the start of the flag array.
            ASSERT_NE(-1, slot) << c.name;
            EXPECT_EQ(c.expected == 1, CVUGL::s_commandIsVersion[slot]) << c.name;
        }
    }
}

TEST(GLTables, ExtensionTableHasTheKnownSizeOrderAndAnchors)
{
    ASSERT_EQ(767, CVUGL::EXTENSION_COUNT);
    for (int i = 1; i < CVUGL::EXTENSION_COUNT; ++i)
        ASSERT_LT(std::strcmp(CVUGL::s_extensionNames[i - 1], CVUGL::s_extensionNames[i]), 0) << i;

    // An extension added or dropped ahead of an anchor moves it off its index. Indices 0 and 766
    // are the two ends of the 767 names. The two flags are independent, as GL_KHR_debug has both.
    struct Anchor
    {
        const char *name;
        int index;
        bool es;
        bool desktop;
    } anchors[] = {
        {"GL_3DFX_multisample", 0, false, true},
        {"GL_AMD_compressed_3DC_texture", 4, true, false},
        {"GL_AMD_performance_monitor", 16, true, true},
        {"GL_APPLE_texture_2D_limited_npot", 60, true, false},
        {"GL_ARB_multitexture", 136, false, true},
        {"GL_ARB_texture_non_power_of_two", 207, false, true},
        {"GL_EXT_YUV_target", 263, true, false},
        {"GL_EXT_base_instance", 265, true, false},
        {"GL_EXT_debug_label", 288, true, true},
        {"GL_EXT_robustness", 350, true, false},
        {"GL_IMG_texture_npot", 447, true, false},
        {"GL_KHR_debug", 459, true, true},
        {"GL_OES_compressed_paletted_texture", 631, true, true},
        {"GL_OES_depth_texture", 635, true, false},
        {"GL_OES_fixed_point", 642, false, true},
        {"GL_OES_standard_derivatives", 661, true, false},
        {"GL_OES_texture_npot", 676, true, false},
        {"GL_WIN_specular_fog", 766, false, true},
    };
    for (const Anchor &a : anchors)
    {
        EXPECT_STREQ(a.name, CVUGL::s_extensionNames[a.index]);
        EXPECT_EQ(a.es, CVUGL::s_extensionInESList[a.index]) << a.name;
        EXPECT_EQ(a.desktop, CVUGL::s_extensionInDesktopList[a.index]) << a.name;
    }
    // The flag enumerators are positions in the same table, so they repeat the anchors' 136 and
    // 635.
    EXPECT_EQ(136, CVUGL::GL_ARB_multitexture_FLAG);
    EXPECT_EQ(635, CVUGL::GL_OES_depth_texture_FLAG);
    EXPECT_STREQ("GL_ARB_multitexture", CVUGL::GL_ARB_multitexture_STR);
    EXPECT_STREQ("GL_WIN_specular_fog", CVUGL::GL_WIN_specular_fog_STR);
}

TEST(GLTables, MatchListsHaveTheKnownSizesPerVendor)
{
    int es = 0, desktop = 0, both = 0;
    std::map<std::string, int> perVendor;
    for (int i = 0; i < CVUGL::EXTENSION_COUNT; ++i)
    {
        const bool e = CVUGL::s_extensionInESList[i];
        const bool d = CVUGL::s_extensionInDesktopList[i];
        ASSERT_TRUE(e || d) << CVUGL::s_extensionNames[i];
        es += e;
        desktop += d;
        both += e && d;
        std::string name = CVUGL::s_extensionNames[i];
        // Skips GL_ and takes the text up to the next underscore. In GL_ARB_multitexture that is
        // at 6, so 6 - 3 = 3 characters give ARB.
        perVendor[name.substr(3, name.find('_', 3) - 3)]++;
    }
    // The three counts fit the table: 267 + 563 - 63 = 767, as an extension in both lists is
    // counted twice.
    EXPECT_EQ(267, es);
    EXPECT_EQ(563, desktop);
    EXPECT_EQ(63, both);
    EXPECT_EQ(167, perVendor["ARB"]);
    EXPECT_EQ(164, perVendor["EXT"]);
    EXPECT_EQ(149, perVendor["NV"]);
    EXPECT_EQ(59, perVendor["OES"]);
    // Looking up a missing key in a map inserts it, so the four lookups above would raise this
    // count if a vendor were absent; their own checks would then fail too.
    EXPECT_EQ(38u, perVendor.size());
}

// ES and desktop versions share one table of 22 texts, so a flag of either kind indexes it
// directly.
TEST(GLTables, VersionTextsInFlagOrder)
{
    ASSERT_EQ(22, CVUGL::VERSION_COUNT);
    EXPECT_STREQ("OpenGL ES 2.0", CVUGL::s_versionNames[CVUGL::GL_ES_VERSION_2_0_FLAG]);
    EXPECT_STREQ("OpenGL ES 3.2", CVUGL::s_versionNames[CVUGL::GL_ES_VERSION_3_2_FLAG]);
    EXPECT_STREQ("OpenGL 1.0", CVUGL::s_versionNames[CVUGL::GL_VERSION_1_0_FLAG]);
    EXPECT_STREQ("OpenGL 4.5", CVUGL::s_versionNames[CVUGL::GL_VERSION_4_5_FLAG]);
    EXPECT_STREQ(CVUGL::GL_VERSION_3_3_STR, CVUGL::s_versionNames[CVUGL::GL_VERSION_3_3_FLAG]);
    EXPECT_STREQ(CVUGL::GL_ES_VERSION_3_1_STR, CVUGL::s_versionNames[CVUGL::GL_ES_VERSION_3_1_FLAG]);
}

// A new record must report nothing as present: no version, no extension and no command pointer.
TEST(GLTables, FreshRecordIsEmpty)
{
    CVUGL::API api;
    EXPECT_FALSE(api.bInitialized);
    EXPECT_FALSE(api.bIsES);
    EXPECT_TRUE(api.version.empty());
    EXPECT_TRUE(api.extensions.empty());
    EXPECT_EQ(0, CountTrue(api.versionFlags, CVUGL::VERSION_COUNT));
    EXPECT_EQ(0, CountTrue(api.extensionFlags, CVUGL::EXTENSION_COUNT));
    // Asserted, so that a bad record stops at the first slot and does not print thousands of
    // failures.
    for (int i = 0; i < CVUGL::COMMAND_COUNT; ++i)
        ASSERT_EQ(nullptr, api.procs[i]);
}
