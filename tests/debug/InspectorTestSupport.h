/*
 * Stages one scene on a surface and gives the inspector a view assembled node by node below it.
 * StagedScene installs the default dispatcher and the context's surface, then builds the root view
 * with its camera and screen target; TestInspector::CreateView later hangs its own view under the
 * node that `parent` points to. Nodes added through Add take their scene manager from their
 * parent, so the root needs its manager before they are hung below it. At the end the view stays
 * with the scene's tree, and ForgetView makes the widget drop its pointer to it.
 */
#ifndef INSPECTORTESTSUPPORT_H
#define INSPECTORTESTSUPPORT_H

// The inspector with a hand-built view in place of its template's, for tests
// and benchmarks that look at its texts, picking, outline and zoom without the
// developer panel's assets.

#include <memory>

#include "debug/VuInspectorWidget.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuAppContext.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "layout/VuLayoutConfig.h"
#include "layout/VuStackLayout.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "utility/VuColor.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "utility/VuAABB.h"
#include "view/VuSceneView.h"

namespace inspectortest
{
const char* const TEXT_NODES[] = {"CursorPosition", "Name",     "Class",   "Template",  "Parent",
                                  "DrawParent",     "Position", "Anchor",  "Scale",     "Size",
                                  "Rotation",       "Opacity",  "Flags",   "Context",   "ColorText",
                                  "InspectorProperties", "InspectorMatrices"};
// These go under "InspectorLayout" and not under the view itself, so the layout section can be
// shown or hidden as one.
const char* const LAYOUT_TEXT_NODES[] = {"MarginTop",        "MarginBottom",        "MarginLeft",
                                         "MarginRight",      "PaddingTop",          "PaddingBottom",
                                         "PaddingLeft",      "PaddingRight",        "ParentPaddingTop",
                                         "ParentPaddingBottom", "ParentPaddingLeft", "ParentPaddingRight",
                                         "InspectorLayoutText"};

// Hands back the node in its own type, so that callers can go on with a CVUSceneView or a text
// node without a cast. Both pointers are dereferenced and must not be null.
template <class T>
T* Add(CVUSceneNode* parent, const char* name, T* node)
{
    node->SetName(name);
    node->SetSceneManager(parent->GetSceneManager());
    parent->AddChild(node);
    return node;
}

inline CVUSceneNode* AddNode(CVUSceneNode* parent, const char* name)
{
    return Add(parent, name, new CVUSceneNode());
}

inline void GiveMaterial(CVUSceneNode* node)
{
    node->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
}

// A node with a flat mesh (0, 0)-(w, h) at (x, y), in composition units.
inline CVUSceneNode* AddSolid(CVUSceneNode* parent, const char* name, float x, float y, float w, float h)
{
    CVUSceneNode* node = AddNode(parent, name);
    // The mesh is given no vertices, just its box with z 0 at both corners. That is enough for
    // picking: a node placed at (200, 200) with size 100 x 100 is found at (250, 250).
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    CVUAABB box;
    box.SetCorners(glm::vec3(0.0f), glm::vec3(w, h, 0.0f));
    mesh->SetAxisAlignedBoundingBox(box);
    node->SetMesh(mesh);
    node->SetPosition(x, y, 0.0f);
    return node;
}

// The inspector with a hand-built view in place of its template's: every node
// the rebuild writes to, the outline and the layout section.
class TestInspector : public CVUInspectorWidget
{
public:
    CVUSceneView* CreateView() override
    {
        ++createCount;
        if (parent == nullptr)
        {
            return nullptr;
        }
        // The view is part of the scene it inspects. Its name begins like
        // "VuroEngineDevPanel_Something", a solid that the picking test expects to be passed over.
        CVUSceneView* view = Add(parent, "VuroEngineDevPanel_InspectorWidget", new CVUSceneView());
        view->SetSize(parent->GetSize(), false);
        for (const char* name : TEXT_NODES)
        {
            Add(view, name, new CVUAtlasTextSceneNode());
        }
        for (const char* name : {"InspectorMainColumn", "InspectorLargeZoomView", "InspectorRegular", "Inspector"})
        {
            AddNode(view, name);
        }
        for (const char* name : {"ZoomedView", "LargeZoom", "ColorSample"})
        {
            GiveMaterial(AddNode(view, name));
        }
        CVUSceneView* layout = Add(view, "InspectorLayout", new CVUSceneView());
        AddNode(layout, "InspectorLayoutContent");
        for (const char* name : LAYOUT_TEXT_NODES)
        {
            Add(layout, name, new CVUAtlasTextSceneNode());
        }
        // "WidthFillParent" stands here twice, which makes two nodes of one name: setting just the
        // first match would leave the second behind.
        for (const char* name : {"WidthFillParent", "WidthFillParent", "HeightFillParent", "WidthFitContent",
                                 "HeightFitContent"})
        {
            AddNode(layout, name);
        }
        if (withOutline)
        {
            CVUSceneView* outline = Add(view, "InspectorOutline", new CVUSceneView());
            if (outlineBars)
            {
                AddOutlineBars(outline);
            }
        }
        // Comes after the last node is in the tree, since a lookup by name finds just what has
        // been added by then.
        ConnectViewNodes(view);
        return view;
    }

    // Four orange bars kept at the outline's edges by a stack layout, as the
    // template has them.
    static void AddOutlineBars(CVUSceneView* outline)
    {
        outline->SetLayout(new CVUStackLayout());
        struct Bar
        {
            bool horizontal;
            glm::vec3 gravity;
        } bars[] = {{true, glm::vec3(0, 0, 0)}, {true, glm::vec3(0, 1, 0)}, {false, glm::vec3(0, 0, 0)},
                    {false, glm::vec3(1, 0, 0)}};
        for (const Bar& bar : bars)
        {
            CVUSceneNode* node = CVUSceneNodeUtility::CreateSolid(outline->GetSceneManager(),
                                                                  CVUColor(1.0f, 0.5f, 0.0f, 1.0f), 3.0f, 3.0f);
            node->SetName("OutlineBar");
            outline->AddChild(node);
            CVULayoutConfig* config = node->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE);
            CVULayoutConfig::SizeConstraints constraints;
            // A horizontal bar fills the width and is 3 units high, a vertical one fills the
            // height and is 3 units wide; the gravity then puts the first two at y 0 and y 1, the
            // last two at x 0 and x 1.
            constraints.width.fill = bar.horizontal;
            constraints.width.value = bar.horizontal ? -1.0f : 3.0f;
            constraints.height.fill = !bar.horizontal;
            constraints.height.value = bar.horizontal ? 3.0f : -1.0f;
            config->SetSizeConstraints(constraints);
            config->SetItemGravity(bar.gravity);
        }
    }

    // Lets the test destroy the scene before the widget.
    void ForgetView() { m_pView = nullptr; }

    // Not owned. Set it before the widget is turned on, or CreateView returns null.
    CVUSceneNode* parent = nullptr;
    // Read while the view is built; a change afterwards has no effect on a view that exists.
    bool withOutline = true;
    bool outlineBars = false;
    int createCount = 0;
};

// A surface of the application context, the default dispatcher and one staged
// scene root "app" of the given size in units, with its camera and screen
// target, stretched over the whole surface. Start the engine first.
struct StagedScene
{
    StagedScene(int surfaceWidth, int surfaceHeight, float width, float height)
        : dispatcher(new CVUEventDispatcher()), manager(new CVUSceneManager()), app(new CVUSceneView())
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        CVUSurface::Config config = {surfaceWidth, surfaceHeight, 32, false, nullptr};
        surface.reset(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        CVUAppContext::GetInstance()->SetSurface(surface.get());
        app->SetName("app");
        app->SetSceneManager(manager);
        app->SetSize(glm::vec3(width, height, 0.0f), false);
        target = CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport()));
        app->SetRenderTarget(target);
        CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
        camera->SetName("Camera");
        CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, width, height);
        app->AddChild(camera);
        // The two axes stretch on their own: 1920 x 1080 units on 1024 x 768 pixels give about
        // 0.53 pixels a unit across and 0.71 down.
        manager->UpdateScene(app, VU_RECT_REL(0, 0, surfaceWidth, surfaceHeight), CVUSceneManager::VU_SCALE_STRETCH,
                             CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER);
        manager->AddScene("app", app, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    }
    ~StagedScene()
    {
        // The scene leaves the manager before it is deleted, and both go before the queue is
        // emptied, so events posted by their destruction are still handled while the default
        // dispatcher exists.
        manager->RemoveScene(app);
        delete app;
        delete manager;
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
        // `surface` is freed after this body has run; the context was given its plain pointer and
        // must let go of it first.
        CVUAppContext::GetInstance()->SetSurface(nullptr);
    }

    std::unique_ptr<CVUSurface> surface;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUSceneManager* manager;
    CVUSceneView* app;
    CVUSharedPtr<CVURenderTarget> target;
};
} // namespace inspectortest

#endif
