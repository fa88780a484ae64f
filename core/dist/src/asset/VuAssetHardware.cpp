/*
 * Ties an asset to its GPU object and moves work on that object to the drawing thread by posting
 * events to the draw dispatcher. Prepare comes first: it creates the object, posts the making of
 * its handle and requests the load; without an object the requests return false. A true result
 * from a request means that the event was posted or a load is already pending, not that the GPU
 * work is done, which IsLoadedOnGPU tells.
 */
#include "asset/VuAssetHardware.h"

#include "asset/VuAssetTexture.h"
#include "event/VuEventDispatcher.h"
#include "logging/VuLog.h"
#include "renderer/VuGPUFreeHandleEvent.h"
#include "renderer/VuGPUGenerateHandleEvent.h"
#include "renderer/VuGPUInvalidateHandleEvent.h"
#include "renderer/VuGPULoadBufferEvent.h"

VU_DEFINE_RTTI(CVUAssetHardware);

namespace
{
const char* const LOG_TAG = "CVUAssetHardware";

bool HasDrawDispatcher(const CVUAsset& asset, const char* request)
{
    if (CVUEventDispatcher::GetDrawDispatcher())
    {
        return true;
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "No draw dispatcher for %s of the asset [%s] (%s)", request,
           asset.GetName().GetData(), asset.GetRuntimeTypeInfo().GetName().GetData());
    return false;
}
}  // namespace

CVUAssetHardware::CVUAssetHardware() : m_bPendingLoad(false), m_pGPUObject() {}

CVUAssetHardware::~CVUAssetHardware()
{
    if (m_pGPUObject)
    {
        // The only way a dying asset's GL name is deleted; at shutdown, with
        // no draw dispatcher left, nothing can be posted.
        CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDrawDispatcher();
        if (dispatcher)
        {
            // The event is given the GPU object and not the asset, which may be gone by the time
            // the event runs.
            dispatcher->PostEvent(new CVUGPUFreeHandleEvent(m_pGPUObject), 0, false);
        }
    }
}

// Takes over the event in every case: it is deleted here when there is no dispatcher and otherwise
// handed to PostEvent.
bool CVUAssetHardware::PostGPUEvent(CVUEvent* event, VU_INT32 priority, const char* request)
{
    CVUSharedPtr<CVUEventDispatcher> dispatcher = CVUEventDispatcher::GetDrawDispatcher();
    if (!dispatcher)
    {
        delete event;
        // Called for its log entry only; the result is already settled.
        HasDrawDispatcher(*this, request);
        return false;
    }
    return dispatcher->PostEvent(event, priority, false);
}

bool CVUAssetHardware::Prepare()
{
    if (m_pGPUObject)
    {
        return true;
    }
    // Tested before the object is created, so a failure leaves m_pGPUObject empty and a later
    // Prepare can try again.
    if (!HasDrawDispatcher(*this, "the preparation"))
    {
        return false;
    }
    m_pGPUObject = CreateGPUObject();
    if (!m_pGPUObject)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Could not generate hardware asset! %s::CreateGPUObject() may not return null!",
               GetRuntimeTypeInfo().GetName().GetData());
        return false;
    }
    // Posted ahead of the load, which needs the handle.
    PostGPUEvent(new CVUGPUGenerateHandleEvent(m_pGPUObject), 0, "the handle");
    RequestHardwareLoad();
    return true;
}

bool CVUAssetHardware::RequestHardwareLoad()
{
    // A quick way out for the common case; the exchange further down is what decides between
    // threads.
    if (m_bPendingLoad.load())
    {
        return true;
    }
    if (!m_pGPUObject)
    {
        return false;
    }
    // SharedFromThis needs an asset that a shared pointer already owns, so an asset must not be
    // prepared in its own constructor.
    CVUSharedPtr<CVUAssetHardware> self = SharedFromThis().StaticCast<CVUAssetHardware>();
    // Bitmap textures upload after the frame's buffer, program and target work.
    const VU_INT32 priority = GetRuntimeTypeInfo() == CVUAssetTexture::GetClassTypeInfo() ? -2 : 0;
    // Set before the post: the drawing thread may run the event at once.
    if (m_bPendingLoad.exchange(true))
    {
        return true;
    }
    const bool posted = PostGPUEvent(new CVUGPULoadBufferEvent(m_pGPUObject, self), priority, "a load");
    if (!posted)
    {
        // Without this reset, a failed post would leave the flag set, and later requests would
        // return true without posting anything.
        m_bPendingLoad.store(false);
    }
    return posted;
}

bool CVUAssetHardware::RequestHardwareUnload()
{
    if (!m_pGPUObject)
    {
        return false;
    }
    return PostGPUEvent(new CVUGPUFreeHandleEvent(m_pGPUObject), 0, "an unload");
}

bool CVUAssetHardware::RequestInvalidate()
{
    if (!m_pGPUObject)
    {
        return false;
    }
    return PostGPUEvent(new CVUGPUInvalidateHandleEvent(m_pGPUObject), 0, "an invalidation");
}

bool CVUAssetHardware::RequestRestore()
{
    if (!m_pGPUObject)
    {
        return false;
    }
    return PostGPUEvent(new CVUGPUGenerateHandleEvent(m_pGPUObject), 0, "a restore");
}

bool CVUAssetHardware::IsLoadedOnGPU() const
{
    return m_pGPUObject && m_pGPUObject->GetStatus() == VU_GPU_OBJECT_STATUS_LOADED;
}
