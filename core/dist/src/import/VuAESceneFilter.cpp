#include "import/VuAESceneFilter.h"

#include "AEFilter.pb.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetViewTemplate.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "import/VuAEFilterUtilities.h"
#include "import/VuViewTemplate.h"
#include "import/VuViewTemplateFactory.h"
#include "logging/VuLog.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "scenetree/VuAbstractCameraSceneNode.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "view/VuSceneView.h"

namespace
{
const char* const LOG_TAG = "CVUAESceneFilter";

void LogLoadFailure(const CVUString& name)
{
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to load and add AE view template asset [%s] to asset management.",
           name.GetData());
}

// The registered template asset of that name, or a new one loaded and
// registered; null (after the message) when neither works.
CVUSharedPtr<CVUAssetViewTemplate> FindOrLoadTemplate(const CVUString& name)
{
    CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
    CVUSharedPtr<CVUAssetViewTemplate> asset = manager->GetAsset(name).DynamicCast<CVUAssetViewTemplate>();
    if (asset)
    {
        return asset;
    }
    // The factory makes nothing of a name the asset locator refuses.
    asset = CVUViewTemplateFactory::CreateAsset(name);
    if (!asset || !asset->Load() || !manager->AddAsset(asset))
    {
        LogLoadFailure(name);
        return CVUSharedPtr<CVUAssetViewTemplate>();
    }
    return asset;
}

CVUString ResolveTimelineName(const CVUString& name)
{
    return CVUAssetLoader::GetAssetLocator()->GetPath(name, CVUAssetViewTemplate::GetClassTypeInfo());
}
}  // namespace

namespace
{
// A direct camera child without an offscreen target of its own: one that
// draws on the view's screen target rather than into an adjustment layer's
// picture.
bool HasScreenCamera(const CVUSceneNode* view)
{
    for (unsigned int i = 0; i < view->GetChildCount(); ++i)
    {
        const CVUSceneNode* child = view->GetChild(i);
        if (child->GetNodeType() == VU_SCENE_NODE_TYPE_CAMERA && !child->GetRenderTarget())
        {
            return true;
        }
    }
    return false;
}

int FirstAdjustmentLayerIndex(const CVUSceneNode* view)
{
    for (unsigned int i = 0; i < view->GetChildCount(); ++i)
    {
        if (VuDynamicCast<const CVUAdjustmentLayerSceneNode>(view->GetChild(i)) != nullptr)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}
}  // namespace

CVUSceneView* CVUAESceneFilter::ImportCompositionAsSceneRoot(CVUSceneManager* sceneManager, const CVUString& name,
                                                             CVUSceneManager::MISSING_CLASS_HANDLING_MODE mode)
{
    CVUSharedPtr<CVUAssetViewTemplate> asset = FindOrLoadTemplate(name);
    if (!asset)
    {
        return nullptr;
    }
    CVUSharedPtr<CVUViewTemplate> viewTemplate = asset->GetTemplate();
    if (!viewTemplate)
    {
        // Registered earlier, but its file cannot be read again.
        LogLoadFailure(name);
        return nullptr;
    }
    // A view of the template's class (the plain view when it names none),
    // built from the asset.
    CVUSceneView* view = CVUViewTemplate::BuildView(sceneManager, asset);
    if (view == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to create root composition. Class Name: %s, Template Name: %s",
               viewTemplate->GetViewClassName().GetData(), viewTemplate->GetName().GetData());
        if (mode != CVUSceneManager::VU_MISSING_CLASS_USE_SCENE_VIEW)
        {
            return nullptr;
        }
        view = new CVUSceneView();
        view->BuildFromTemplate(sceneManager, asset);
    }

    const CVUAbstractCameraSceneNode* firstCamera = view->GetChild<CVUAbstractCameraSceneNode>(1u);
    if (firstCamera == nullptr || (firstCamera->GetRenderTarget() && !HasScreenCamera(view)))
    {
        const glm::vec3& size = view->GetSize();
        CVUPerspectiveCameraSceneNode* camera = CVUPerspectiveCameraSceneNode::BuildDefaultCamera(
            view->GetName() + CVUString("_GeneratedCamera"), viewTemplate->GetDefaultCameraDistance(), size.x, size.y);
        camera->SetSceneManager(sceneManager);
        const int adjustment = FirstAdjustmentLayerIndex(view);
        if (firstCamera == nullptr || adjustment < 0)
        {
            view->AddChild(camera, 0);
            camera->DrawBehindChildren(view);
        }
        else
        {
            // The view's cameras all draw into an adjustment layer's offscreen
            // picture. The draw list gives up that picture's camera right
            // after the first adjustment layer, so the screen camera follows
            // it: the picture's output and the layers above are drawn with it.
            view->AddChild(camera, adjustment + 1);
        }
    }

    const CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    if (surface == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "No drawing surface: the composition [%s] gets no screen render target", name.GetData());
        return view;
    }
    CVUSharedPtr<CVURenderTarget> target(
        CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, surface->GetWidth(), surface->GetHeight())));
    CVUSharedPtr<CVUAssetFramebuffer> framebuffer = target->GetFramebufferAsset();
    if (framebuffer)
    {
        framebuffer->SetName(CVUString("FrameBufferAsset[") + name + CVUString("]"));
    }
    CVUColor color;
    if (viewTemplate->GetBackgroundColor(&color))
    {
        target->SetClearColor(color);
    }
    view->SetRenderTarget(target);
    return view;
}

CVUTimeline* CVUAESceneFilter::ImportTimeline(CVUSceneNode* node, const CVUString& name)
{
    return ImportTimelineFromPath(node, ResolveTimelineName(name));
}

CVUTimeline* CVUAESceneFilter::ImportTimelineFromPath(CVUSceneNode* node, const CVUString& path)
{
    CVUSharedPtr<CVUTimelineBackingStore> store = ImportTimelineBackingStoreFromPath(path);
    if (!store)
    {
        return nullptr;
    }
    CVUTimeline* timeline = store->CreateTimeline();
    CVUAEFilterUtilities::SetupTimeline(timeline, store, node);
    return timeline;
}

CVUSharedPtr<CVUTimelineBackingStore> CVUAESceneFilter::ImportTimelineBackingStore(const CVUString& name)
{
    return ImportTimelineBackingStoreFromPath(ResolveTimelineName(name));
}

CVUSharedPtr<CVUTimelineBackingStore> CVUAESceneFilter::ImportTimelineBackingStoreFromPath(const CVUString& path)
{
    aefilter::AETimeline timeline;
    if (!CVUAEFilterUtilities::LoadTimeline(timeline, path))
    {
        return CVUSharedPtr<CVUTimelineBackingStore>();
    }
    return CVUAEFilterUtilities::CreateTimelineBackingStore(timeline);
}
