// The inspector built from its own view template inside the developer panel of
// an initialised application (null back end, the panel's packed assets).

#include <gtest/gtest.h>

#include <string>

#include "../framework/AppTestSupport.h"
#include "debug/VuDevPanel.h"
#include "debug/VuInspectorWidget.h"
#include "framework/VuFramework.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"
#include "layout/VuLayoutConfig.h"
#include "renderer/VuMaterial.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"
#include "asset/VuAssetViewTemplate.h"
#include "import/VuViewTemplate.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "support/VuTestNullRenderer.h"

namespace
{
// An initialised 750 x 1334 application on the null back end with the panel's
// packed assets.
struct PanelApp
{
    PanelApp() : surface(NewNullSurface(750, 1334)), app(new TestApp())
    {
        app->SetSurface(surface.get());
        app->SetAssetsPath(CVUString(VU_TEST_DEV_PANEL_ASSETS "/"));
        initialized = app->Init();
        panel = app->GetDevPanel();
    }
    void OpenFully()
    {
        panel->Open();
        for (int i = 0; i < 20; ++i)
        {
            CVUFramework::GetInstance()->GetTime()->UpdateTime(20);
        }
    }

    CVUTestNullRenderer nullRenderer;
    std::unique_ptr<CVUSurface> surface;
    std::unique_ptr<TestApp> app;
    CVUDevPanel* panel = nullptr;
    bool initialized = false;
};

CVUInspectorWidget* FindInspector(CVUDevPanel* panel)
{
    for (CVUDevWidget* widget : panel->GetWidgets())
    {
        CVUInspectorWidget* inspector = dynamic_cast<CVUInspectorWidget*>(widget);
        if (inspector != nullptr)
        {
            return inspector;
        }
    }
    return nullptr;
}

void RunFrames(PanelApp& env, int frames)
{
    for (int i = 0; i < frames; ++i)
    {
        CVUFramework::GetInstance()->GetTime()->UpdateTime(20);
        env.app->Update(true, false);
    }
}
}  // namespace

TEST(InspectorTemplate, TheViewHoldsEveryNodeOnceAndTheInspectorClosesThePanel)
{
    PanelApp env;
    ASSERT_TRUE(env.initialized);
    ASSERT_NE(nullptr, env.panel);
    env.OpenFully();
    ASSERT_TRUE(env.panel->IsActive());
    CVUInspectorWidget* inspector = FindInspector(env.panel);
    ASSERT_NE(nullptr, inspector);

    CVUTestLogCapture log;
    env.panel->SimulatePanelItemClicked(inspector->GetIndexInPanel());
    RunFrames(env, 20);
    CVUSceneView* view = inspector->GetView();
    ASSERT_NE(nullptr, view);
    EXPECT_FALSE(log.Contains("Unable to locate view template for text widget."));
    EXPECT_FALSE(log.Contains("Could not locate highlight node."));
    EXPECT_EQ(env.panel->GetWidgetsContainer(), view->GetParent());
    EXPECT_FALSE(env.panel->IsActive());
    EXPECT_FALSE(view->IsFocusRoot());
    inspector->RefreshState();
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, inspector->GetState());

    // Every looked-up name is there once, of the kind the inspector needs.
    const char* const texts[] = {"CursorPosition", "Name", "Class", "Template", "Parent", "DrawParent", "Position",
                                 "Anchor", "Scale", "Size", "Rotation", "Opacity", "Flags", "Context", "ColorText",
                                 "InspectorProperties", "InspectorMatrices", "MarginTop", "MarginBottom",
                                 "MarginLeft", "MarginRight", "PaddingTop", "PaddingBottom", "PaddingLeft",
                                 "PaddingRight", "ParentPaddingTop", "ParentPaddingBottom", "ParentPaddingLeft",
                                 "ParentPaddingRight", "InspectorLayoutText"};
    for (const char* name : texts)
    {
        EXPECT_EQ(1u, view->GetNodes(CVUString(name)).size()) << name;
        EXPECT_NE(nullptr, VuDynamicCast<CVUTextSceneNode>(view->GetNode(CVUString(name)))) << name;
    }
    for (const char* name : {"InspectorMainColumn", "InspectorLargeZoomView", "InspectorRegular",
                             "InspectorLayoutContent", "WidthFillParent", "HeightFillParent", "WidthFitContent",
                             "HeightFitContent"})
    {
        EXPECT_EQ(1u, view->GetNodes(CVUString(name)).size()) << name;
    }
    for (const char* name : {"ZoomedView", "LargeZoom", "ColorSample"})
    {
        ASSERT_EQ(1u, view->GetNodes(CVUString(name)).size()) << name;
        CVUSceneNode* node = view->GetNode(CVUString(name));
        EXPECT_TRUE(node->GetMaterialCount() > 0 && node->GetMaterial(0)) << name;
    }
    EXPECT_NE(nullptr, VuDynamicCast<CVUPushButtonView>(view->GetNode(CVUString("Inspector"))));
    EXPECT_NE(nullptr, VuDynamicCast<CVUSceneView>(view->GetNode(CVUString("InspectorLayout"))));
    ASSERT_NE(nullptr, inspector->GetHighlightView());
    EXPECT_NE(nullptr, inspector->GetHighlightView()->GetTimeline(CVUString("Show")));

    // Mode 0 shows the small zoom and hides the sections of the other modes.
    EXPECT_TRUE(view->GetNode(CVUString("InspectorRegular"))->IsVisible());
    EXPECT_FALSE(view->GetNode(CVUString("InspectorLargeZoomView"))->IsVisible());
    EXPECT_FALSE(view->GetNode(CVUString("InspectorLayout"))->IsVisible());

    // Pointer input reaches the inspector through the closed panel and goes on.
    EXPECT_FALSE(env.panel->HandleActionInputs(40, 60, 0, 0, VU_ACTION_DOWN, 0, false));
    EXPECT_EQ(glm::ivec2(40, 60), inspector->GetPosition());
    CVUTextSceneNode* position = VuDynamicCast<CVUTextSceneNode>(view->GetNode(CVUString("CursorPosition")));
    EXPECT_EQ("\\{color:gray}x: \\{color:white}40\\{color:gray}, y: \\{color:white}60",
              position->GetMarkedUpText().ToStdString());

    // Nothing of the panel is ever found, the inspector's own box included:
    // this application stages no scene of its own.
    EXPECT_EQ(nullptr, inspector->FindNodeAt(100, 100));
    EXPECT_EQ(nullptr, inspector->FindNodeAt(700, 1300));

    // The inspector box goes to the top-right corner and back to the bottom-left.
    CVUSceneNode* box = view->GetNode(CVUString("Inspector"));
    const float startX = box->GetPosition().x;
    inspector->OnInspectorClicked();
    RunFrames(env, 30);
    const glm::vec3 topRight = box->GetPosition();
    EXPECT_GT(topRight.x, startX + 100.0f);
    inspector->OnInspectorClicked();
    RunFrames(env, 30);
    EXPECT_LT(box->GetPosition().x, topRight.x - 100.0f);
    EXPECT_GT(box->GetPosition().y, topRight.y + 100.0f);

    // Its close button hides the view; it goes once the "Out" animation ended.
    ASSERT_EQ(1u, view->GetNodes(CVUString("Btn-Close")).size());
    CVUPushButtonView* close = VuDynamicCast<CVUPushButtonView>(view->GetNode(CVUString("Btn-Close")));
    ASSERT_NE(nullptr, close);
    close->ButtonClicked(0);
    inspector->RefreshState();
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, inspector->GetState());
    EXPECT_EQ(view, inspector->GetView());
    RunFrames(env, 30);
    EXPECT_EQ(nullptr, inspector->GetView());
    EXPECT_EQ(nullptr, inspector->GetHighlightView());
}

// A view built from a template with properties, staged as the application's
// scene under the panel: the properties mode lists the node's own properties
// and then its template's, and the template line names the template asset.
TEST(InspectorTemplate, PropertiesOfAViewListItsTemplatesProperties)
{
    PanelApp env;
    ASSERT_TRUE(env.initialized);
    env.OpenFully();
    CVUInspectorWidget* inspector = FindInspector(env.panel);
    ASSERT_NE(nullptr, inspector);
    env.panel->SimulatePanelItemClicked(inspector->GetIndexInPanel());
    RunFrames(env, 20);
    ASSERT_NE(nullptr, inspector->GetView());

    CVUSceneManager* manager = env.panel->GetSceneManager();
    CVUSceneView* probe = new CVUSceneView();
    probe->SetName("Probe");
    ASSERT_TRUE(probe->BuildFromTemplate(
        manager, CVUViewTemplate::GetViewTemplate(CVUString("VuroEngineDevPanel_InspectorOutline"))));
    ASSERT_TRUE(probe->Init());
    probe->SetProperty("note", "mine");
    // Only the view itself is to be found: its bars are hidden.
    for (unsigned int i = 0; i < probe->GetChildCount(); ++i)
    {
        probe->GetChild(i)->Hide();
    }
    probe->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
    CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 750.0f, 1334.0f);
    probe->AddChild(camera);
    manager->UpdateScene(probe, VU_RECT_REL(0, 0, 750, 1334), CVUSceneManager::VU_SCALE_STRETCH,
                         CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER);
    ASSERT_TRUE(manager->AddScene("Probe", probe, -1, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    RunFrames(env, 2);

    inspector->OnConfigurationItemClicked(5);
    inspector->UpdateForPosition(50, 50);
    ASSERT_TRUE(inspector->GetCurrentNode());
    EXPECT_EQ(probe, inspector->GetCurrentNode()->GetNode());
    auto text = [&](const char* name) {
        return VuDynamicCast<CVUTextSceneNode>(inspector->GetView()->GetNode(CVUString(name)))
            ->GetMarkedUpText()
            .ToStdString();
    };
    const std::string G = "\\{color:gray}", W = "\\{color:white}";
    EXPECT_EQ(G + "scene node properties:\n" + W + "  note" + G + " = " + W + "mine\n" + G +
                  "view template properties:\n" + W + "  layout" + G + " = " + W + "CVUStackLayout",
              text("InspectorProperties"));
    EXPECT_EQ(0u, text("Template").find(G + "tmplt: " + W + "VuroEngineDevPanel_InspectorOutline"));

    // Ignoring the node from the open panel closes the panel and inspects what
    // lies beneath: nothing but the panel, which is never found.
    env.OpenFully();
    ASSERT_TRUE(env.panel->IsActive());
    inspector->OnConfigurationItemClicked(0);
    EXPECT_FALSE(env.panel->IsActive());
    ASSERT_EQ(1u, inspector->GetIgnoredNodes().size());
    EXPECT_EQ(probe, inspector->GetIgnoredNodes().front()->GetNode());
    EXPECT_FALSE(inspector->GetCurrentNode());
    EXPECT_EQ(9u, inspector->GetConfigurationButtonTitles().size());

    manager->RemoveScene(probe);
    delete probe;
}
