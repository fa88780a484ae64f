/*
 * Drains the GL error queue and logs each entry with the caller's location label. It reads
 * glGetError straight from the function table and loops until GL_NO_ERROR, since GL can hold more
 * than one error flag at a time. It returns silently while the table is not initialized.
 */
#include "logging/VuLog.h"
#include "renderer/VuGL.h"

namespace
{
// Indexed by error code minus 0x0500, so the order must follow the GL codes, and the bound of 7 in
// CheckError() must match the eight entries.
const char *const g_errorFormats[] = {
    "%s: GL_INVALID_ENUM: An unacceptable value is specified for an enumerated argument.",
    "%s: GL_INVALID_VALUE: A numeric argument is out of range.",
    "%s: GL_INVALID_OPERATION: The specified operation is not allowed in the current state.",
    "%s: GL_STACK_OVERFLOW: This function caused a stack overflow.",
    "%s: GL_STACK_UNDERFLOW: This function would cause a stack underflow.",
    "%s: GL_OUT_OF_MEMORY: There is not enough memory left to execute the command.",
    "%s: GL_INVALID_FRAMEBUFFER_OPERATION: The command is trying to render to or read from the framebuffer while "
    "the currently bound framebuffer is not framebuffer complete.",
    "%s: GL_CONTEXT_LOST: The context has been lost, due to a graphics card reset.",
};
}

void CVUGL::CheckError(const VU_CHAR *location)
{
    if (!CurrentAPI.bInitialized)
        return;
    // A table set up without glGetError has nothing to drain; return quietly
    // rather than call through a null slot.
    typedef GLenum(GL_APIENTRY * PFN_GET_ERROR)();
    PFN_GET_ERROR getError = reinterpret_cast<PFN_GET_ERROR>(CurrentAPI.procs[glGetError_PROC]);
    if (getError == nullptr)
        return;

    static const CVUString file(__FILE__);
    static const CVUString function("static void CVUGL::CheckError(const VU_CHAR *)");
    for (GLenum code = getError(); code != GL_NO_ERROR; code = getError())
    {
        // GL_INVALID_OPERATION, 0x0502, gives index 2. A code below 0x0500 wraps to a huge
        // unsigned value, so the single upper bound rejects both sides.
        VU_UINT32 index = static_cast<VU_UINT32>(code) - 0x0500u;
        if (index <= 7u)
            VuLog(file, function, __LINE__, LOG_TAG, CVUString(g_errorFormats[index]), VU_LOG_SEVERITY_ERROR,
                  location);
        else
            VuLog(file, function, __LINE__, LOG_TAG, CVUString("%s: Unknown error 0x%X"), VU_LOG_SEVERITY_ERROR,
                  location, static_cast<VU_UINT32>(code));
    }
}
