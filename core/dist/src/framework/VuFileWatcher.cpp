/*
 * Forwards file watching to a back end that it owns and that sends its reports back through this
 * object. The back end is null when inotify cannot be started, so each method checks for it.
 */
#include "framework/VuFileWatcher.h"

#include "framework/VuFileWatcherInotify.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUFileWatcher";
}

CVUFileWatcher::CVUFileWatcher() : m_pPriv(CVUFileWatcherInotify::New(this))
{
}

CVUFileWatcher::~CVUFileWatcher()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

int CVUFileWatcher::AddWatch(const CVUString& path)
{
    if (m_pPriv == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "No file watching back end: %s is not watched.", path.GetData());
        // The same -1 that the back end returns for a refused path.
        return -1;
    }
    return m_pPriv->AddWatch(path);
}

void CVUFileWatcher::RemoveWatch(int id)
{
    if (m_pPriv != nullptr)
        m_pPriv->RemoveWatch(id);
}

void CVUFileWatcher::UpdateAsyncHandler()
{
    if (m_pPriv != nullptr)
        m_pPriv->UpdateAsyncHandler();
}

int CVUFileWatcher::GetDescriptor() const
{
    return m_pPriv != nullptr ? m_pPriv->GetDescriptor() : -1;
}
