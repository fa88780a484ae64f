#include "framework/VuVersion.h"

#include <cstdio>

const char* VuGetEngineVersion()
{
    return VU_ENGINE_VERSION;
}

int CVUVersion::GetMajorVersion()
{
    return VU_ENGINE_VERSION_MAJOR;
}

int CVUVersion::GetMinorVersion()
{
    return VU_ENGINE_VERSION_MINOR;
}

int CVUVersion::GetPatchVersion()
{
    return VU_ENGINE_VERSION_PATCH;
}

namespace
{
CVUString BuildVersionString()
{
    char text[48];
    snprintf(text, sizeof(text), "%d.%d.%d", CVUVersion::GetMajorVersion(), CVUVersion::GetMinorVersion(),
             CVUVersion::GetPatchVersion());
    return CVUString(text);
}

CVUString BuildDateString()
{
    CVUString text(__DATE__);
    text += " ";
    text += __TIME__;
    return text;
}
}  // namespace

// Each text is built by the thread-safe initialisation of a function-local static,
// so threads asking first at the same time all see one finished string.
const CVUString& CVUVersion::GetVersionString()
{
    static const CVUString s_Version(BuildVersionString());
    return s_Version;
}

const CVUString& CVUVersion::GetBuildDate()
{
    static const CVUString s_BuildDate(BuildDateString());
    return s_BuildDate;
}
