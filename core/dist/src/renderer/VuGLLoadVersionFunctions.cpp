/*
 * Fills the version part of the function table from the current GL context. It looks up the
 * version commands, copies the driver's texts, parses the version into major and minor numbers,
 * and sets a flag for each version reached. Those flags then decide how the extension names are
 * read, so the order of the steps matters. Names collect in CurrentAPI.extensions, which
 * LoadExtensionFunctions() matches afterwards. A context must be current before the call, and each
 * failure path resets the table through Fail().
 */
#include <cstdio>
#include <cstring>
#include <string>

#include "logging/VuLog.h"
#include "renderer/VuGL.h"

namespace
{
const char *const g_joinedDebugExtensions = "GL_EXT_debug_labelGL_EXT_debug_markerGL_EXT_robustness";
const char *const g_splitDebugExtensions[] = {"GL_EXT_debug_label", "GL_EXT_debug_marker", "GL_EXT_robustness"};

// "VuGLLoadVersionFunctions.cpp:123": the location label given to CheckError.
CVUString LocationLabel(VU_UINT32 line)
{
    const char *file = __FILE__;
    const char *slash = std::strrchr(file, '/');
    return CVUString(std::string(slash != nullptr ? slash + 1 : file) + ":" + std::to_string(line));
}

// A macro, so that __LINE__ gives the line of the call being checked.
#define VU_GL_CHECK_ERROR() CVUGL::CheckError(LocationLabel(__LINE__).GetData())
#define VU_GL_LOG(...)                                                                     \
    VuLog(CVUString(__FILE__), CVUString("static bool CVUGL::LoadVersionFunctions()"), __LINE__,    \
          CVUGL::LOG_TAG, __VA_ARGS__)

void AddExtension(const CVUString &name)
{
    // Some drivers report the three debug extensions as one run-together name.
    if (name == g_joinedDebugExtensions)
    {
        for (const char *part : g_splitDebugExtensions)
        {
            CVUGL::CurrentAPI.extensions.push_back(CVUString(part));
            VU_GL_LOG(CVUString("Extension: %s"), VU_LOG_SEVERITY_DEBUG, part);
        }
        return;
    }
    CVUGL::CurrentAPI.extensions.push_back(name);
    VU_GL_LOG(CVUString("Extension: %s"), VU_LOG_SEVERITY_DEBUG, name.GetData());
}

bool Fail(const char *message, VU_UINT32 line)
{
    VuLog(CVUString(__FILE__), CVUString("static bool CVUGL::LoadVersionFunctions()"), line, CVUGL::LOG_TAG,
          CVUString(message), VU_LOG_SEVERITY_ERROR);
    // Replaces the whole table, which also clears bInitialized, so no half-loaded state remains
    // after a failure.
    CVUGL::CurrentAPI = CVUGL::API();
    return false;
}
}

bool CVUGL::LoadVersionFunctions()
{
    API &api = CurrentAPI;
    for (int slot = 0; slot < COMMAND_COUNT; ++slot)
    {
        if (s_commandIsVersion[slot])
            api.procs[slot] = GetProcAddress(s_commandNames[slot]);
    }

    // These two are called directly through their slots below, so they are required; other
    // commands may stay null without failing the load.
    if (api.procs[glGetError_PROC] == nullptr)
        return Fail("Could not find 'glGetError'", __LINE__);
    if (api.procs[glGetString_PROC] == nullptr)
        return Fail("Could not find 'glGetString'", __LINE__);

    typedef const GLubyte *(GL_APIENTRY * PFN_GET_STRING)(GLenum);
    PFN_GET_STRING getString = reinterpret_cast<PFN_GET_STRING>(api.procs[glGetString_PROC]);
    // The driver's texts are copied: they belong to the current context.
    const auto text = [&](GLenum name, std::string &out) {
        const char *driverText = reinterpret_cast<const char *>(getString(name));
        VU_GL_CHECK_ERROR();
        // A null text becomes an empty string. Only a missing GL_VERSION is treated as an error;
        // the other three texts may be empty.
        out = driverText != nullptr ? driverText : "";
        return driverText != nullptr;
    };
    const bool haveVersion = text(GL_VERSION, api.version);
    text(GL_VENDOR, api.vendor);
    text(GL_RENDERER, api.renderer);
    text(GL_SHADING_LANGUAGE_VERSION, api.shadingLanguageVersion);

    if (!haveVersion)
        return Fail("Missing context. Make sure your context is created and made active/current.", __LINE__);

    int major = 0;
    int minor = 0;
    // Both numbers must parse. "OpenGL ES 3.1" gives 3 and 1, while "OpenGL ES-CM 1.1" fails the
    // first pattern at the hyphen and matches the second.
    if (std::sscanf(api.version.c_str(), "OpenGL ES %d.%d", &major, &minor) == 2 ||
        std::sscanf(api.version.c_str(), "OpenGL ES-CM %d.%d", &major, &minor) == 2)
    {
        api.bIsES = true;
        api.nMajorVersion = major;
        api.nMinorVersion = minor;
        VU_GL_LOG(CVUString("Detected OpenGL ES %d.%d"), VU_LOG_SEVERITY_DEBUG, major, minor);
    }
    else if (std::sscanf(api.version.c_str(), "%d.%d", &major, &minor) == 2)
    {
        api.nMajorVersion = major;
        api.nMinorVersion = minor;
        VU_GL_LOG(CVUString("Detected OpenGL %d.%d"), VU_LOG_SEVERITY_DEBUG, major, minor);
    }
    else
    {
        return Fail("Could not determine OpenGL/OpenGLES version.", __LINE__);
    }

    // Indexed by version flag, so the rows must keep the order of the flag constants: four ES
    // versions first, then desktop 1.0 to 4.5. A new version needs its row at the matching
    // position.
    static const int s_versions[VERSION_COUNT][2] = {
        {2, 0}, {3, 0}, {3, 1}, {3, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 0},
        {2, 1}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5},
    };
    // Only the range of the detected API is visited; the other API's flags stay false from the
    // reset in Init().
    const int first = api.bIsES ? GL_ES_VERSION_2_0_FLAG : GL_VERSION_1_0_FLAG;
    const int last = api.bIsES ? GL_ES_VERSION_3_2_FLAG : GL_VERSION_4_5_FLAG;
    for (int flag = first; flag <= last; ++flag)
    {
        const int x = s_versions[flag][0];
        const int y = s_versions[flag][1];
        // ES 3.1 sets 2.0 because 3 > 2, and 3.0 and 3.1 through the minor number, but not 3.2. ES
        // 1.1 sets none.
        api.versionFlags[flag] = api.nMajorVersion > x || (api.nMajorVersion == x && api.nMinorVersion >= y);
    }

    VU_GL_LOG(CVUString("Version: %s"), VU_LOG_SEVERITY_DEBUG, api.version.c_str());
    VU_GL_LOG(CVUString("Vendor: %s"), VU_LOG_SEVERITY_DEBUG, api.vendor.c_str());
    VU_GL_LOG(CVUString("Renderer: %s"), VU_LOG_SEVERITY_DEBUG, api.renderer.c_str());
    VU_GL_LOG(CVUString("Shading Language Version: %s"), VU_LOG_SEVERITY_DEBUG,
              api.shadingLanguageVersion.c_str());

    // From 3.0 on, names are fetched one at a time, because core profiles no longer accept
    // GL_EXTENSIONS in glGetString. The version flags must already be set here.
    if (api.versionFlags[GL_VERSION_3_0_FLAG] || api.versionFlags[GL_ES_VERSION_3_0_FLAG])
    {
        // Starts at 0 so that a query that fails and writes nothing leaves the loop below with no
        // work.
        GLint count = 0;
        VuGLGetIntegerv(GL_NUM_EXTENSIONS, &count);
        VU_GL_CHECK_ERROR();
        for (GLint i = 0; i < count; ++i)
        {
            CVUString name(reinterpret_cast<const char *>(VuGLGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i))));
            VU_GL_CHECK_ERROR();
            if (!name.IsEmpty())
                AddExtension(name);
        }
    }
    else
    {
        const char *text = reinterpret_cast<const char *>(VuGLGetString(GL_EXTENSIONS));
        VU_GL_CHECK_ERROR();
        // Names are separated by single blanks only; tabs and line breaks stay
        // part of a name.
        while (text != nullptr && *text != '\0')
        {
            const char *blank = std::strchr(text, ' ');
            const size_t length = blank != nullptr ? static_cast<size_t>(blank - text) : std::strlen(text);
            // Two blanks in a row give a length of 0, which is skipped rather than stored as an
            // empty name.
            if (length > 0)
                AddExtension(CVUString(text, static_cast<VU_UINT32>(length)));
            // For "GL_A GL_B" the first pass takes 4 characters and moves past the blank; the
            // second finds no blank, takes the remaining 4 and ends the loop with null.
            text = blank != nullptr ? blank + 1 : nullptr;
        }
    }
    return true;
}
