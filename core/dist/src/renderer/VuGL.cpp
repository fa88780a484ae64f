/*
 * Holds the process-wide GL function table and the steps that fill it. Init() resets the table,
 * loads the version data and then the extension data. The two Fail functions log a fatal message
 * and abort the process, so they do not return to the caller.
 */
#include "renderer/VuGL.h"

#include <cstdlib>
#include <cstring>

#include "logging/VuLog.h"

CVUGL::API::API()
    : bInitialized(false)
    , nMajorVersion(0)
    , nMinorVersion(0)
    , bIsES(false)
{
    std::memset(versionFlags, 0, sizeof(versionFlags));
    std::memset(extensionFlags, 0, sizeof(extensionFlags));
    for (int i = 0; i < COMMAND_COUNT; ++i)
        procs[i] = nullptr;
}

CVUGL::API CVUGL::CurrentAPI;
void *CVUGL::s_pLibHandle = nullptr;
bool CVUGL::s_bLibLoaded = false;
const CVUString CVUGL::LOG_TAG("CVUGL");
CVUGL::VU_GL_RESOLVER CVUGL::s_pResolver = nullptr;

bool CVUGL::Init()
{
    CurrentAPI = API();
    // Set before loading, because CheckError() returns at once while this is false; a failed
    // version load resets the whole table and this flag with it.
    CurrentAPI.bInitialized = true;
    if (!LoadVersionFunctions())
        return false;
    // Must come second: it reads the extension list and the ES flag that the version step filled
    // in.
    return LoadExtensionFunctions();
}

void CVUGL::SetProcAddressResolver(VU_GL_RESOLVER resolver)
{
    // Kept outside CurrentAPI, so it survives the reset in Init(); set it before Init(), which
    // looks up the commands.
    s_pResolver = resolver;
}

void CVUGL::FailNotInitialized(const char *file, const char *function, VU_UINT32 line, const char *command)
{
    VuLog(CVUString(file), CVUString(function), line, LOG_TAG,
          CVUString("Assertion failed: CVUGL was not initialized. Did you call CVUGL::Init() before calling '%s'?"),
          VU_LOG_SEVERITY_FATAL, command);
    abort();
}

void CVUGL::FailMissingProc(const char *file, const char *function, VU_UINT32 line, const char *command,
                            const char *esVersion, const char *glVersion)
{
    VuLog(CVUString(file), CVUString(function), line, LOG_TAG,
          CVUString("Assertion failed: '%s' procedure for '%s' and '%s' is null."), VU_LOG_SEVERITY_FATAL, command,
          esVersion, glVersion);
    abort();
}
