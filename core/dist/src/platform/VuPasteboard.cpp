/*
 * Provides the current pasteboard: the installed one, or a built-in in-process one when none is
 * set.
 */
#include "platform/VuPasteboard.h"

namespace
{
CVUPasteboard* g_pInstalled = nullptr;

CVUPasteboard& InProcess()
{
    static CVUPasteboard pasteboard;
    return pasteboard;
}
}  // namespace

CVUPasteboard* CVUPasteboard::GetGeneralPasteboard()
{
    return g_pInstalled != nullptr ? g_pInstalled : &InProcess();
}

void CVUPasteboard::SetGeneralPasteboard(CVUPasteboard* pasteboard)
{
    // Only the pointer is kept, so the pasteboard must outlive its installation; null brings back
    // the built-in one.
    g_pInstalled = pasteboard;
}
