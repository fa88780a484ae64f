#include <dlfcn.h>

#include "renderer/VuGL.h"

namespace
{
// Libraries tried in turn; the last, null, is the running process itself.
// "libGLESv2.so.2" is the name the runtime package installs on Linux, where the
// unversioned names exist only with the development files.
const char *const g_libraryNames[] = {"libGLESv3.so", "libGLESv2.so", "libGLESv2.so.2", nullptr};
}

CVUGL::VU_GL_PROC CVUGL::GetProcAddress(const char *name)
{
    if (s_pResolver != nullptr)
        return s_pResolver(name);

    // Opened once per process, never retried and never closed. Only the dynamic
    // loader is asked: eglGetProcAddress would hand out a pointer for any name and
    // hide a missing command.
    if (!s_bLibLoaded)
    {
        s_bLibLoaded = true;
        for (const char *library : g_libraryNames)
        {
            s_pLibHandle = dlopen(library, RTLD_NOW | RTLD_GLOBAL);
            if (s_pLibHandle != nullptr)
                break;
        }
    }

    void *symbol = nullptr;
    if (s_pLibHandle != nullptr)
        symbol = dlsym(s_pLibHandle, name);
    if (symbol == nullptr)
        symbol = dlsym(RTLD_DEFAULT, name);
    return reinterpret_cast<VU_GL_PROC>(symbol);
}
