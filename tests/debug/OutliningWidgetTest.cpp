/*
 * Exercises the widget that walks a scene tree and puts outline views on its nodes, and that later
 * dismisses them. The fixture builds a chain of root, scene, view and image, so the depth passed
 * to the walk decides who is outlined and in which colour. Dismissal only starts an animation, so
 * tests have to run frames before they count what is left. The last two tests work without the
 * fixture: one drives the widget through its panel, the other reads back pixels drawn with OpenGL.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DevToolsTestSupport.h"
#include "asset/VuAssetTextureBase.h"
#include "debug/VuOutlineView.h"
#include "debug/VuDevPanel.h"
#include "debug/VuOutliningWidget.h"
#include "renderer/VuGL.h"
#include "support/VuTestGLContext.h"
#include "event/VuEventDispatcher.h"
#include "renderer/VuMaterial.h"
#include "scenetree/VuImageSceneNode.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuTextSceneNode.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"
#include "view/VuSceneView.h"

using namespace viewtest;

namespace
{
class OutliningWidget : public testing::Test
{
protected:
    // The members, widget included, are built before this body runs, so the panel assets are
    // published after the widget exists but before a test asks it for a template.
    OutliningWidget() : clock(CVUFramework::GetInstance()->GetTime()), dispatcher(new CVUEventDispatcher())
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        devtoolstest::PublishPanelAssets(env, VU_TEST_DEV_PANEL_ASSETS);
        // Depths are counted from root as 0: scene is 1, view 2 and image 3.
        root = Node(nullptr, "LogicalRoot");
        scene = Node(root, "Scene");
        view = new CVUSceneView();
        view->SetName(CVUString("View"));
        view->SetSceneManager(&manager);
        view->SetSize(glm::vec3(40.0f, 20.0f, 1.0f), false);
        scene->AddChild(view);
        image = Node(view, "Image");
    }
    ~OutliningWidget() override
    {
        // The tree goes first, while the default dispatcher is still set, so events queued by the
        // test or the teardown can be processed before it is removed.
        delete root;
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
    }

    // Passing a node lets the caller choose its class; null makes a plain one. With a null parent
    // nothing takes the new node, and the caller has to delete it.
    CVUSceneNode* Node(CVUSceneNode* parent, const char* name, CVUSceneNode* node = nullptr)
    {
        if (node == nullptr) node = new CVUSceneNode();
        node->SetName(CVUString(name));
        node->SetSceneManager(&manager);
        if (parent != nullptr) parent->AddChild(node);
        return node;
    }

    void Run(int ms)
    {
        for (int t = 0; t < ms; t += 16)
        {
            // Events are processed after each step, so a dismissed outline can finish leaving
            // within the same call. Run(400) makes exactly 25 steps.
            clock->UpdateTime(16);
            dispatcher->ProcessAllEvents();
        }
    }

    // The outline views in the subtree, pre-order.
    static std::vector<CVUOutlineView*> Outlines(CVUSceneNode* node)
    {
        std::vector<CVUOutlineView*> found;
        // The search includes the starting node, so an outline with no other outline below it
        // yields a list of one, itself.
        for (CVUSceneNode* n : node->GetNodes(CVUOutlineView::GetClassTypeInfo()))
        {
            found.push_back(VuDynamicCast<CVUOutlineView>(n));
        }
        return found;
    }

    static std::string ColourOf(CVUOutlineView* outline)
    {
        CVUSceneNode* colour = outline->GetNode(CVUString("Color"));
        // A node, material or texture that is absent gives "none", so a failed comparison names
        // the gap instead of crashing. The texture's name is its colour in hex, which makes the
        // name enough to check.
        if (colour == nullptr || !colour->GetMaterial(0) || !colour->GetMaterial(0)->GetTexture(0)) return "none";
        return colour->GetMaterial(0)->GetTexture(0)->GetName().GetData();
    }

    ViewEngine env;
    CVUSceneManager manager;
    CVUTime* clock;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    // Owns the fixture tree: deleting it in the destructor is the one release made for scene, view
    // and image, so a node detached from it has to be deleted by the test.
    CVUSceneNode* root;
    CVUSceneNode* scene;
    CVUSceneView* view;
    CVUSceneNode* image;
    CVUOutliningWidget widget;
};

TEST_F(OutliningWidget, NodesBelowTheSceneRootsGetOutlinesColouredByDepth)
{
    // The last argument is the depth of the node passed in. Root at 0 and scene at 1 get no
    // outline; view at 2 is green and image at 3 is red.
    widget.RecursiveSetOutline(widget.GetOutlineTemplate(2), root, 0);
    std::vector<CVUOutlineView*> outlines = Outlines(root);
    ASSERT_EQ(2u, outlines.size());
    // The outline is inserted in front of the existing children: image was added to view earlier,
    // yet the outline is child 0.
    EXPECT_EQ(outlines[0], view->GetChild(0u));
    EXPECT_EQ(outlines[1], image->GetChild(0u));
    for (CVUOutlineView* outline : outlines) EXPECT_EQ(CVUString("VuroEngineDevPanel-Outline"), outline->GetName());
    EXPECT_EQ("#00FF0080", ColourOf(outlines[0]));
    EXPECT_EQ("#FF000080", ColourOf(outlines[1]));
}

TEST_F(OutliningWidget, MoreInfoSquareShowsNamePositionAndSize)
{
    widget.RecursiveSetOutline(widget.GetOutlineTemplate(5), root, 0);
    CVUOutlineView* outline = VuDynamicCast<CVUOutlineView>(view->GetChild(0u));
    ASSERT_NE(nullptr, outline);
    // Moved after the outline was made, so the position shown has to be read during Update. The
    // size is the 40 x 20 x 1 given to view by the fixture.
    view->SetPosition(10.0f, 20.5f, 0.0f);
    outline->Update();
    const char* const names[][2] = {{"Placeholder-Name", "View"},
                                     {"Placeholder-NameShadow", "View"},
                                     {"Placeholder-Position", "Pos: 10, 20.5, 0"},
                                     {"Placeholder-PositionShadow", "Pos: 10, 20.5, 0"},
                                     {"Placeholder-Size", "Size: 40, 20, 1"},
                                     {"Placeholder-SizeShadow", "Size: 40, 20, 1"}};
    for (const auto& pair : names)
    {
        CVUTextSceneNode* text = outline->GetNode<CVUTextSceneNode>(CVUString(pair[0]));
        ASSERT_NE(nullptr, text) << pair[0];
        EXPECT_EQ(CVUString(pair[1]), text->GetText()) << pair[0];
    }
}

TEST_F(OutliningWidget, PanelNodesCamerasAndOutlinesAreLeftOut)
{
    CVUSceneNode* panelNode = Node(view, "VuroEngineDevPanelMainView");
    Node(panelNode, "PanelChild");
    CVUSceneNode* camera = Node(view, "Camera", new CVUOrthographicCameraSceneNode());
    Node(camera, "UnderCamera");
    widget.RecursiveSetOutline(widget.GetOutlineTemplate(0), root, 0);
    // View and image alone are outlined. The panel node and the camera are skipped together with
    // what lies below them.
    EXPECT_EQ(2u, Outlines(root).size());
    EXPECT_TRUE(Outlines(panelNode).empty());
    EXPECT_TRUE(Outlines(camera).empty());

    // A second walk outlines nothing twice: outlines are never outlined.
    widget.RecursiveSetOutline(widget.GetOutlineTemplate(0), root, 0);
    // View and image now carry two outlines apiece, 2 + 2 = 4: a walk adds to what is there and
    // does not replace it, so a caller who wants a single set has to dismiss the old one.
    EXPECT_EQ(4u, Outlines(root).size());
    for (CVUOutlineView* outline : Outlines(root)) EXPECT_TRUE(Outlines(outline).size() == 1u);
}

TEST_F(OutliningWidget, NodeWithoutSceneManagerIsReportedAndItsChildrenWalked)
{
    // A node added under the scene takes the scene's manager, so the node without
    // one stands in a tree of its own, at the depth where outlines begin (its
    // child has the manager); that tree is walked after the scene's.
    std::unique_ptr<CVUSceneNode> top(new CVUSceneNode());
    CVUSceneNode* below = new CVUSceneNode();
    top->AddChild(below);
    CVUSceneNode* orphan = new CVUSceneNode();
    orphan->SetName(CVUString("Orphan"));
    below->AddChild(orphan);
    CVUSceneNode* child = Node(orphan, "Child");
    CVUTestLogCapture log;
    widget.RecursiveSetOutline(widget.GetOutlineTemplate(1), root, 0);
    // Starting at 1 makes below 2, orphan 3 and child 4, which is deep enough for outlines.
    widget.RecursiveSetOutline(widget.GetOutlineTemplate(1), top.get(), 1);
    bool reported = false;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        if (line.text == "Scene node with name [Orphan] has no associated scene manager.")
        {
            EXPECT_EQ("CVUOutliningWidget", line.tag);
            EXPECT_EQ(VU_LOG_SEVERITY_WARNING, line.severity);
            reported = true;
        }
    }
    EXPECT_TRUE(reported);
    EXPECT_EQ(2u, Outlines(root).size());  // the view and its image
    EXPECT_TRUE(Outlines(orphan).size() == 1u && VuDynamicCast<CVUOutlineView>(child->GetChild(0u)) != nullptr);
    // Child is still first under orphan, so no outline was put in front of it; the missing manager
    // stops the outline for that node but not the walk.
    EXPECT_EQ(child, orphan->GetChild(0u));
}

TEST_F(OutliningWidget, DismissedOutlinesLeaveAfterTheirOutAnimation)
{
    widget.RecursiveSetOutline(widget.GetOutlineTemplate(3), root, 0);
    // Gives the opening animation time to finish before the outlines are dismissed.
    Run(400);
    widget.RecursiveDeleteExistingOutlines(root);
    widget.RecursiveSetOutline(widget.GetOutlineTemplate(3), root, 0);
    // The dismissed pair is still playing its way out while the new pair is already attached, so
    // both are counted. After 400 ms just the new pair is left.
    EXPECT_EQ(4u, Outlines(root).size());
    Run(400);
    EXPECT_EQ(2u, Outlines(root).size());
}

// Turning outlining off reaches the outlines of a scene that has left the
// root since they were made (a screen off the stage), and passes over those
// deleted with their nodes.
TEST_F(OutliningWidget, DismissalReachesOutlinesOffTheRootAndSkipsDeletedOnes)
{
    // Offstage is at depth 1, like scene, so kept and doomed at depth 2 are outlined too; with
    // view and image that makes four.
    CVUSceneNode* offstage = Node(root, "Offstage");
    CVUSceneView* kept = VuDynamicCast<CVUSceneView>(Node(offstage, "Kept", new CVUSceneView()));
    CVUSceneNode* doomed = Node(offstage, "Doomed");
    widget.RecursiveSetOutline(widget.GetOutlineTemplate(0), root, 0);
    ASSERT_EQ(4u, Outlines(root).size());
    Run(400);
    root->RemoveChild(offstage);
    // Takes its outline along, so the widget must not reach that outline when it dismisses the
    // rest.
    delete doomed;
    ASSERT_EQ(1u, Outlines(offstage).size());
    ASSERT_EQ(kept, Outlines(offstage)[0]->GetParent());

    // Takes no node, so the widget has to find the outlines from what it kept when making them; a
    // walk from root would miss the one under offstage.
    widget.DeleteExistingOutlines();
    // Just the clock and the events are run here, no tree update, so the animation finishes on the
    // detached node as well.
    Run(400);
    EXPECT_TRUE(Outlines(root).empty());
    EXPECT_TRUE(Outlines(offstage).empty());
    // A second dismissal finds nothing left to dismiss.
    widget.DeleteExistingOutlines();
    // No longer under root, so the fixture's destructor does not free it.
    delete offstage;
}

TEST_F(OutliningWidget, StylesAndTheirTitles)
{
    CVUDevWidget::ConfigurationItems items = widget.GetConfigurationButtonTitles();
    ASSERT_EQ(6u, items.size());
    // The first style is marked as chosen although the widget is off: the mark and the widget's
    // state are separate.
    EXPECT_EQ(CVUString("Thin Outline [Active]"), items[0].first);
    EXPECT_EQ(CVUString("Solid Fill"), items[2].first);
    EXPECT_EQ(CVUString("Fills all views with a semi-transparent color."), items[2].second);
    EXPECT_EQ(CVUString("More Info Square"), items[5].first);
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget.GetState());

    // Valid indices are 0 to 5. One past the list is ignored: the style stays 0 and the widget is
    // not switched on.
    widget.OnConfigurationItemClicked(7);
    EXPECT_EQ(0, widget.GetOutlineStyle());
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget.GetState());

    for (unsigned int style = 0; style < 6; ++style) EXPECT_TRUE(widget.GetOutlineTemplate(style)) << style;
}
}  // namespace

namespace
{
TEST(OutliningWidgetInPanel, ChoosingAStyleWhileOffTurnsTheWidgetOn)
{
    ViewEngine env;
    CVUSceneManager manager;
    CVUDevPanel panel(&manager, nullptr);
    CVUOutliningWidget* widget = new CVUOutliningWidget();
    panel.AddWidget(widget, CVUDevPanel::INSERT_BACK);
    // One click on a style both selects it and turns the widget on.
    widget->OnConfigurationItemClicked(2);
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    EXPECT_EQ(2, widget->GetOutlineStyle());
    EXPECT_EQ(CVUString("Solid Fill [Active]"), widget->GetConfigurationButtonTitles()[2].first);
    EXPECT_EQ(CVUString("Thin Outline"), widget->GetConfigurationButtonTitles()[0].first);

    // Turning the widget off keeps the chosen style, so the mark stays on "Solid Fill".
    widget->OnPanelItemClicked();
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    EXPECT_EQ(CVUString("Solid Fill [Active]"), widget->GetConfigurationButtonTitles()[2].first);
}

// A white node at depth 2 under a half-transparent green fill, then white again
// once the outline has left, on llvmpipe.
TEST(OutliningWidgetGL, SolidFillTintsTheNodeUntilTurnedOff)
{
    ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
    ViewEngine env(64, 64, CVUTestEngine::VU_BACK_END_GL);
    devtoolstest::PublishPanelAssets(env, VU_TEST_DEV_PANEL_ASSETS);
    aefilter::AELayout layout = Composition("Pixel", 64, 64, 200);
    SetBackground(&layout, 0, 0, 0, 1);
    // A white 32 x 32 square placed at 16, 16 spans 16 to 47 on both axes, so the pixel read at
    // 32, 32 lies inside it.
    AddSolid(&layout, 100, 1, 1, 1, 32, 32);
    AddPlacedLayer(&layout, "White", 1, 100, 16, 16);
    env.WriteLayout("Pixel", layout);
    env.WriteTimeline("Pixel", aefilter::AETimeline());
    env.Publish();
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    // The inner scope destroys the widget and the manager before the default dispatcher is
    // removed.
    CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    {
        typedef CVUSceneManager M;
        CVUSceneManager manager;
        CVUSceneView* scene = manager.LoadScene(CVUString("Pixel.layout"), M::VU_SCALE_FILL, M::VU_V_ALIGN_CENTER,
                                                M::VU_H_ALIGN_CENTER, M::VU_MISSING_CLASS_FAIL);
        ASSERT_NE(nullptr, scene);
        ASSERT_TRUE(manager.AddScene(CVUString("Pixel"), scene, 0, M::VU_LAYER_OPAQUE, nullptr));
        CVUTime* clock = CVUFramework::GetInstance()->GetTime();
        // The clock and the events come before update and draw, so the picture shows the animation
        // state of the same step.
        auto frame = [&]() {
            clock->UpdateTime(16);
            dispatcher->ProcessAllEvents();
            env.Engine().RunFrame();
            manager.Update(false);
            manager.Draw();
        };
        auto centre = [&]() {
            unsigned char pixel[4] = {0, 0, 0, 0};
            VuGLReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
            return std::vector<int>{pixel[0], pixel[1], pixel[2]};
        };
        // Lets the scene reach the screen and confirms plain white before there is an outline.
        for (int i = 0; i < 3; ++i) frame();
        EXPECT_EQ((std::vector<int>{255, 255, 255}), centre());

        CVUOutliningWidget widget;
        widget.RecursiveSetOutline(widget.GetOutlineTemplate(2), manager.GetLogicalRoot(), 0);
        // Twenty steps of 16 ms are 320 ms, enough for the fill to reach its full strength.
        for (int i = 0; i < 20; ++i) frame();
        const std::vector<int> tinted = centre();
        // The fill is green with alpha 0x80, 128 / 255 or about 0.5. Over white, red and blue fall
        // to about 255 * 0.5 = 128 while green stays 255; the margin of 3 allows for rounding.
        EXPECT_NEAR(128, tinted[0], 3);
        EXPECT_NEAR(255, tinted[1], 3);
        EXPECT_NEAR(128, tinted[2], 3);

        // Starts the way out; the frames that follow are needed before the pixel can be pure white
        // again.
        widget.RecursiveDeleteExistingOutlines(manager.GetLogicalRoot());
        for (int i = 0; i < 20; ++i) frame();
        EXPECT_EQ((std::vector<int>{255, 255, 255}), centre());
        dispatcher->ProcessAllEvents();
    }
    CVUEventDispatcher::RemoveDefaultDispatcher();
}
}  // namespace
