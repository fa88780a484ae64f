#include <algorithm>
#include <cstring>

#include "logging/VuLog.h"
#include "renderer/VuGL.h"

bool CVUGL::LoadExtensionFunctions()
{
    API &api = CurrentAPI;

    // 1. Every extension command, whatever the API and the extension list say.
    for (int slot = 0; slot < COMMAND_COUNT; ++slot)
    {
        if (!s_commandIsVersion[slot])
            api.procs[slot] = GetProcAddress(s_commandNames[slot]);
    }

    // 2. Match the driver's list against the names known for the API in use. The
    // name table is in ASCII order, so a bisecting search finds the one candidate;
    // a name of the other API's list, an unknown name or one whose flag is already
    // set (listed twice) draws the warning.
    const char *const *begin = s_extensionNames;
    const char *const *end = s_extensionNames + EXTENSION_COUNT;
    for (size_t i = 0; i < api.extensions.size(); ++i)
    {
        const CVUString &entry = api.extensions[i];
        const bool *inList = api.bIsES ? s_extensionInESList : s_extensionInDesktopList;
        const char *const *found = std::lower_bound(
            begin, end, entry.GetData(), [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
        const int flag = static_cast<int>(found - begin);
        // Whole-string byte comparison (CVUString::operator==) rules out an entry
        // that only shares a prefix with a table name.
        if (found != end && entry == *found && inList[flag] && !api.extensionFlags[flag])
        {
            api.extensionFlags[flag] = true;
            continue;
        }
        VuLog(CVUString(__FILE__), CVUString("static bool CVUGL::LoadExtensionFunctions()"), __LINE__, LOG_TAG,
              CVUString("%s is unsupported."), VU_LOG_SEVERITY_WARNING, entry.GetData());
    }
    return true;
}
