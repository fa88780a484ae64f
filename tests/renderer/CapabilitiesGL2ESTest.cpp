// The capabilities of an OpenGL ES context: the records, the report and the
// non-power-of-two probe, on the fake GL and on llvmpipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "renderer/VuRendererPriv.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuGL.h"
#include "support/VuFakeGL.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Builds the capabilities with the GL back end selected.
class GLBackEnd
{
public:
    // Reads the old setting in the initialiser list, before the body overwrites it. The object
    // must be created ahead of the CVUCapabilities it is meant for.
    GLBackEnd() : m_bWasNull(CVURendererPriv::IsUsingNullRenderer()) { CVURendererPriv::SetUseNullRenderer(false); }
    // Runs on an early return from an ASSERT too, so a failed test doesn't leave the setting
    // changed for the next one.
    ~GLBackEnd() { CVURendererPriv::SetUseNullRenderer(m_bWasNull); }

private:
    bool m_bWasNull;
};

// Splits at line feeds and drops them: "a\nb\n" gives "a" and "b" with start ending at 4, the
// length of the text. Text after the last line feed is not returned but fails the expectation.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start))
    {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    EXPECT_EQ(text.size(), start) << "every line ends in a line feed";
    return lines;
}

// Counts the recorded calls that begin with the prefix, so a test can give the name alone or the
// name with its leading arguments. A call shorter than the prefix doesn't match.
int Count(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        return call.compare(0, prefix.size(), prefix) == 0;
    }));
}

TEST(CapabilitiesGL2ES, TheReportHasFortyLabelledLinesInOrder)
{
    GLBackEnd gl;
    CVUFakeGL fake;
    // The fake's answers are filled in before Init and before the capabilities are built, so both
    // see the same device.
    fake.indexedExtensions = {"GL_OES_depth_texture", "GL_EXT_texture_format_BGRA8888"};
    fake.version = "OpenGL ES 3.0 Fake";
    fake.integers[GL_MAX_TEXTURE_IMAGE_UNITS] = 16;
    // A negative size that no real device would report, used to show that the report prints the
    // value as it was answered, without clamping.
    fake.integers[GL_STENCIL_BITS] = -3;
    ASSERT_TRUE(fake.Init());
    CVUCapabilities caps;
    const std::vector<std::string> lines = Lines(caps.GetCapsReport().ToStdString());
    const char* const labels[40] = {
        "Device Capabilities", "-------------------", "", "Vendor: ", "Version: ", "Shader Language Version: ",
        "Renderer: ", "Extensions: ", "Compressed Etc1 RGB8 Texture: ", "Frame Buffer Objects (FBOs): ",
        "Texture Format BGRA8888: ", "Non-Power of Two (NPOT): ", "Maximum Texture Size (nxn), where n = ",
        "Maximum Alpha Bit Size: ", "Maximum Blue Bit Size: ", "Maximum Green Bit Size: ", "Maximum Red Bit Size: ",
        "Maximum Depth Bit Size: ", "Maximum Stencil Bit Size: ", "Maximum Number Vertex Attributes: ",
        "Maximum Number Vary Vectors: ", "Maximum Number Combined Texture Image Units: ",
        "Maximum Number Vertex Texture Image Units: ", "Maximum Number Fragment Texture Image Units: ",
        "Maximum Number Vertex Uniform Vectors: ", "Maximum Number Fragment Uniform Vectors: ", "",
        "API Spec. Limits", "-------------------", "", "Version: ", "Shader Language Version: ",
        "Frame Buffer Objects (FBOs): ", "Minimum Number Vertex Attributes: ", "Minimum Number Vary Vectors: ",
        "Minimum Number Combined Texture Image Units: ", "Minimum Number Vertex Texture Image Units: ",
        "Minimum Number Fragment Texture Image Units: ", "Minimum Number Vertex Uniform Vectors: ",
        "Minimum Number Fragment Uniform Vectors: "};
    // Stops the test on a wrong count, because the loop and the checks below index the lines
    // directly.
    ASSERT_EQ(40u, lines.size());
    for (size_t i = 0; i < 40; ++i)
        EXPECT_EQ(0u, lines[i].find(labels[i])) << "line " << i + 1 << ": " << lines[i];
    // The names appear in the order the fake lists them, separated by a single space.
    EXPECT_EQ("Extensions: GL_OES_depth_texture GL_EXT_texture_format_BGRA8888", lines[7]);
    EXPECT_EQ("Texture Format BGRA8888: Supported", lines[10]);
    EXPECT_EQ("Non-Power of Two (NPOT): Supported", lines[11]);
    EXPECT_EQ("Maximum Stencil Bit Size: -3", lines[18]);
    EXPECT_EQ("Maximum Number Fragment Texture Image Units: 16", lines[23]);
    EXPECT_EQ("Minimum Number Fragment Texture Image Units: 8", lines[37]);

    // The API record holds the minimums of OpenGL ES 2.0, not the device's answers: the fake
    // reports 16 fragment texture units, yet the record says 8.
    const SVU_CAPS* api = caps.GetAPICapabilities();
    ASSERT_NE(nullptr, api);
    EXPECT_EQ(8, api->m_nMaxCombinedTextureImageUnits);
    EXPECT_EQ(8, api->m_nMaxTextureImageUnits);
    EXPECT_EQ(16, api->m_nMaxFragmentUniformVectors);
    EXPECT_EQ(8, api->m_nMaxVaryingVectors);
    EXPECT_EQ(8, api->m_nMaxVertexAttribs);
    EXPECT_EQ(0, api->m_nMaxVertexTextureImageUnits);
    EXPECT_EQ(128, api->m_nMaxVertexUniformVectors);
    // These sizes have no figure in the API record and stay at 0.
    for (VU_INT32 value : {api->m_nMaxTextureSize, api->m_nRedBits, api->m_nGreenBits, api->m_nBlueBits,
                           api->m_nAlphaBits, api->m_nDepthBits, api->m_nStencilBits})
        EXPECT_EQ(0, value);
    EXPECT_TRUE(caps.GetDeviceCapabilities()->m_bDepthTextures) << "through GL_OES_depth_texture";
    EXPECT_EQ(0, Count(fake.calls, "glGenTextures")) << "ES 3.0 answers NPOT without a probe";
}

TEST(CapabilitiesGL2ES, TheProbeDrainsOlderErrorsBeforeReadingItsOwn)
{
    GLBackEnd gl;
    CVUFakeGL fake;
    ASSERT_TRUE(fake.Init());
    // An error left by someone else before the probe; the fake then answers
    // the probe's own query with no error.
    fake.pendingErrors = {GL_INVALID_VALUE};
    // Forgets the calls made by Init, so the counts below cover what the capabilities do.
    fake.calls.clear();
    CVUCapabilities caps;
    EXPECT_FALSE(caps.GetDeviceCapabilities()->m_bNPOT);
    // One texture is generated and one deleted, so the probe leaves no texture object behind in
    // the context.
    EXPECT_EQ(1, Count(fake.calls, "glGenTextures(1)"));
    EXPECT_EQ(1, Count(fake.calls, "glDeleteTextures(1, "));
    // The older error was consumed as well; had it stayed queued, the probe could have taken it
    // for the result of its own call.
    EXPECT_TRUE(fake.pendingErrors.empty());
    EXPECT_FALSE(caps.GetDeviceCapabilities()->m_bDepthTextures);
    EXPECT_TRUE(caps.GetDeviceCapabilities()->m_bFramebufferObjects);
}

TEST(CapabilitiesGL2ES, LogCapsReportWritesExactlyTheReportOrReportsTheFailure)
{
    GLBackEnd gl;
    CVUFakeGL fake;
    ASSERT_TRUE(fake.Init());
    CVUCapabilities caps;
    CVUTestLogCapture log;
    // The folder does not exist, so opening the file fails. That must be logged once, with the
    // path, and must not end the test.
    caps.LogCapsReport(CVUString("/nonexistent-folder/caps.txt"));
    EXPECT_EQ(1, log.Count("Unable to open LogCapsReport text file [/nonexistent-folder/caps.txt]."));

    // A writable array, because mkstemp replaces the six X characters in place with the name it
    // chose.
    char path[] = "/tmp/vuro-capsXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp also opens the file, but just the unique name is wanted; LogCapsReport opens the
    // path itself.
    close(fd);
    caps.LogCapsReport(CVUString(path));
    // Binary mode keeps the bytes as they were written, so the comparison with the report is
    // exact.
    std::ifstream file(path, std::ios::binary);
    std::stringstream written;
    written << file.rdbuf();
    // An EXPECT lets the test go on after a mismatch, so the temporary file is still removed
    // below.
    EXPECT_EQ(caps.GetCapsReport().ToStdString(), written.str());
    std::remove(path);
}

TEST(CapabilitiesGL2ESLlvmpipe, ThreeTwoOffersDepthTexturesDerivativesAndNPOTWithoutAProbe)
{
    GLBackEnd gl;
    // Uses the real context instead of CVUFakeGL, so the checks below depend on what the driver
    // offers.
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    CVUCapabilities caps;
    const SVU_CAPS* device = caps.GetDeviceCapabilities();
    EXPECT_TRUE(device->m_bDepthTextures);
    EXPECT_TRUE(device->m_bStandardDerivatives);
    EXPECT_TRUE(device->m_bNPOT);
    EXPECT_TRUE(device->m_bFramebufferObjects);
    EXPECT_TRUE(device->m_bTextureFormatBGRA8888);
    // A lower bound and not an exact number: 8 is the minimum that OpenGL ES 2.0 demands, and a
    // driver may offer more.
    EXPECT_GE(device->m_nMaxTextureImageUnits, 8);
    const std::string extensions = device->m_extensions.ToStdString();
    EXPECT_EQ(std::string::npos, extensions.find("  "));
    EXPECT_NE(std::string::npos, extensions.find("GL_EXT_texture_format_BGRA8888"));
    // Names are joined by single spaces, so there is one space fewer than there are names: three
    // extensions give two spaces, and 2 + 1 = 3.
    EXPECT_EQ(CVUGL::CurrentAPI.extensions.size(),
              static_cast<size_t>(std::count(extensions.begin(), extensions.end(), ' ') + 1));
    // Building the capabilities must leave no error queued in the shared context, where a later GL
    // check would pick it up.
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), VuGLGetError());
}
}
