// The inspector on the null back end: its options, its picking, its report
// texts, its outline and its zoom, over a staged 1920 x 1080 composition
// stretched to a 1024 x 768 surface. The widget's view is built by hand with
// the nodes the inspector writes to, as a child of the inspected scene.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "InspectorTestSupport.h"
#include "debug/VuInspectorWidgetPriv.h"
#include "asset/VuAssetTexture.h"
#include "debug/VuDevPanel.h"
#include "debug/VuInspectorWidget.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "layout/VuAnimatingLayoutConfig.h"
#include "layout/VuLinearLayout.h"
#include "layout/VuStackLayout.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"
#include "thread/VuTime.h"
#include "view/VuSceneView.h"

using namespace inspectortest;

namespace
{
typedef CVUSceneManager M;

const int SURFACE_W = 1024;
const int SURFACE_H = 768;
// Composition units per surface pixel.
const float UX = 1920.0f / SURFACE_W;
// The axes differ, 1.875 units a pixel across and 1.40625 down, so a calculation that mixes them
// up gives a visibly wrong point instead of passing by chance.
const float UY = 1080.0f / SURFACE_H;

// The tags the reports are written with, each starting with a single backslash in the string
// itself. Grey carries labels and punctuation and white the neutral values; orange-red marks
// things such as a missing name or a negative margin, pale green things such as a positive number.
// Expected texts are compared with their tags, so a repeated tag counts.
const std::string G = "\\{color:gray}";
const std::string W = "\\{color:white}";
const std::string R = "\\{color:orangered}";
const std::string GR = "\\{color:palegreen}";
const std::string B = "\\{color:DodgerBlue}";

// One staged scene, one panel and one widget for each test. Nodes under test hang from `content`,
// which is added before the widget's view, so the view is drawn over them. A test typically places
// its nodes, calls TurnOn to get the view, then sets a position or calls the widget directly and
// reads the texts back.
class Inspector : public testing::Test
{
protected:
    Inspector()
        : engine(true, CVUTestEngine::VU_BACK_END_NULL),
          scene(SURFACE_W, SURFACE_H, 1920.0f, 1080.0f),
          manager(scene.manager),
          app(scene.app)
    {
        content = AddNode(app, "content");
        // The panel is never loaded: it owns the widget, closes nothing and
        // hands configuration clicks to the widget.
        panel = new CVUDevPanel(manager, nullptr);
        widget = new TestInspector();
        widget->parent = app;
        panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);
        Refresh();
    }
    ~Inspector() override
    {
        // The view is a child of `app` and goes with the scene, which is destroyed after this
        // body. The widget drops its pointer first; then the panel, and the widget with it, are
        // deleted while the scene's manager is still alive.
        widget->ForgetView();
        delete panel;
    }

    // Turns the widget on as its panel item would.
    void TurnOn()
    {
        widget->OnPanelItemClicked();
        ASSERT_NE(nullptr, widget->GetView());
        Refresh();
    }

    void Refresh() { manager->Update(true); }

    // The node found at the surface pixel of a composition point.
    CVUSceneNode* At(float unitX, float unitY)
    {
        Refresh();
        // Rounds to the nearest pixel: (250, 250) gives 133.3 and 177.8, so pixel (133, 178),
        // which lies back at about (249.4, 250.3) units. A point must therefore keep a unit away
        // from the edge it is meant to be inside or outside of. Tests that call UpdateForPosition
        // with a plain cast cut the fraction off instead and get (133, 177).
        return widget->FindNodeAt(static_cast<int>(unitX / UX + 0.5f), static_cast<int>(unitY / UY + 0.5f));
    }

    std::string Text(const char* name)
    {
        // Two different answers for nothing to read: "<missing>" where the name finds no text
        // node, "" where the node is there and its text is blank. The view itself must exist.
        CVUSceneNode* node = widget->GetView()->GetNode(CVUString(name));
        CVUTextSceneNode* text = node != nullptr ? VuDynamicCast<CVUTextSceneNode>(node) : nullptr;
        return text != nullptr ? text->GetMarkedUpText().ToStdString() : std::string("<missing>");
    }

    bool Shown(const char* name) { return widget->GetView()->GetNode(CVUString(name))->IsVisible(); }

    // Advances the framework's clock, which the outline's glide runs on, and then updates the
    // scene so that the new positions can be read.
    void Step(VU_UINT64 ms)
    {
        CVUFramework::GetInstance()->GetTime()->UpdateTime(ms);
        Refresh();
    }

    // Members are built in this order and destroyed in reverse: the scene needs a started engine,
    // and the two pointers after it are copies taken from the scene.
    CVUTestEngine engine;
    StagedScene scene;
    CVUSceneManager* manager;
    CVUSceneView* app;
    CVUSceneNode* content;
    CVUDevPanel* panel;
    TestInspector* widget;
};
}  // namespace

// Items 0 to 2 are an action and two toggles, 3 to 7 the modes, so a mode's item is its number
// plus 3. A toggle's title names what a click would change to, its second text what holds now;
// that is why "Inspect Views Only" goes with "both views and nodes".
TEST_F(Inspector, StartsAtTheOriginInModeZeroWithItsOptionTitles)
{
    EXPECT_EQ(glm::ivec2(0, 0), widget->GetPosition());
    EXPECT_EQ(CVUInspectorWidget::MODE_GENERAL_INFO, widget->GetMode());
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    EXPECT_TRUE(widget->IsUsingConfigurationItems());
    const CVUDevWidget::ConfigurationItems items = widget->GetConfigurationButtonTitles();
    ASSERT_EQ(8u, items.size());
    const char* const titles[] = {"Ignore Highlighted Node", "Inspect Views Only", "Inspect Visible And Hidden",
                                  "General Info [ACTIVE]",   "Large Zoom",         "Properties",
                                  "Matrices",                "Layout"};
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_STREQ(titles[i], items[i].first.GetData()) << i;
    }
    EXPECT_STREQ("Currently, both views and nodes are inspected.", items[1].second.GetData());
    EXPECT_STREQ("Currently, only visible nodes are inspected.", items[2].second.GetData());
}

TEST_F(Inspector, AnItemClickedWhileOffTurnsTheWidgetOnThenShowsOnlyTheModesNodes)
{
    // A mode item also works while the widget is off: this one click creates the view, without the
    // panel item.
    widget->OnConfigurationItemClicked(4);
    ASSERT_NE(nullptr, widget->GetView());
    EXPECT_EQ(1, widget->createCount);
    widget->RefreshState();
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    EXPECT_FALSE(widget->GetView()->IsFocusRoot());
    // Over the application, so that every mode has a node to report (the
    // layout section hides itself with nothing under the pointer).
    widget->UpdateForPosition(static_cast<int>(50 / UX), static_cast<int>(50 / UY));

    // Each row is an item and the visibility of six sections after its click. Large Zoom stands
    // alone; the other four share the main column and add one section each, so item 7 shows the
    // column and the layout and hides the rest.
    struct ModeRow
    {
        int item;
        bool largeZoom, mainColumn, regular, properties, matrices, layout;
    } rows[] = {
        {3, false, true, true, false, false, false}, {4, true, false, false, false, false, false},
        {5, false, true, false, true, false, false}, {6, false, true, false, false, true, false},
        {7, false, true, false, false, false, true},
    };
    for (const ModeRow& row : rows)
    {
        widget->OnConfigurationItemClicked(row.item);
        EXPECT_EQ(row.item - 3, widget->GetMode());
        EXPECT_EQ(row.largeZoom, Shown("InspectorLargeZoomView")) << row.item;
        EXPECT_EQ(row.mainColumn, Shown("InspectorMainColumn")) << row.item;
        EXPECT_EQ(row.regular, Shown("InspectorRegular")) << row.item;
        EXPECT_EQ(row.properties, Shown("InspectorProperties")) << row.item;
        EXPECT_EQ(row.matrices, Shown("InspectorMatrices")) << row.item;
        EXPECT_EQ(row.layout, Shown("InspectorLayout")) << row.item;
        const CVUDevWidget::ConfigurationItems items = widget->GetConfigurationButtonTitles();
        int active = 0;
        for (size_t i = 3; i <= 7; ++i)
        {
            active += items[i].first.ToStdString().find(" [ACTIVE]") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(1, active);
        EXPECT_NE(std::string::npos, items[row.item].first.ToStdString().find(" [ACTIVE]"));
    }
    EXPECT_EQ(1, widget->createCount);

    widget->OnConfigurationItemClicked(1);
    widget->OnConfigurationItemClicked(2);
    const CVUDevWidget::ConfigurationItems items = widget->GetConfigurationButtonTitles();
    EXPECT_STREQ("Inspect Nodes And Views", items[1].first.GetData());
    EXPECT_STREQ("Currently, only views are inspected.", items[1].second.GetData());
    EXPECT_STREQ("Inspect Visible Only", items[2].first.GetData());
    EXPECT_STREQ("Currently, both all nodes are inspected.", items[2].second.GetData());
}

TEST_F(Inspector, IgnoringTheNodeInspectsWhatLiesBeneathAndAddsTheClearItem)
{
    CVUSceneNode* back = AddSolid(content, "back", 100, 100, 400, 400);
    CVUSceneNode* front = AddSolid(content, "front", 200, 200, 100, 100);
    // Drawn over "front" at 210 to 230 on both axes. The first pick, at about 249, misses it; the
    // later one at (215, 215) lies on it, so finding "back" there shows that the whole subtree is
    // passed over.
    AddSolid(front, "inner", 10, 10, 20, 20);
    TurnOn();
    Refresh();
    // Nothing beyond the surface: ignoring leaves the list unchanged.
    widget->UpdateForPosition(-50, -50);
    EXPECT_FALSE(widget->GetCurrentNode());
    widget->OnConfigurationItemClicked(0);
    EXPECT_TRUE(widget->GetIgnoredNodes().empty());
    EXPECT_EQ(8u, widget->GetConfigurationButtonTitles().size());

    widget->UpdateForPosition(static_cast<int>(250 / UX), static_cast<int>(250 / UY));
    ASSERT_TRUE(widget->GetCurrentNode());
    EXPECT_EQ(front, widget->GetCurrentNode()->GetNode());
    // The click adds the current node to the list and picks again at the same position, where
    // "back", from 100 to 500, is the next one down.
    widget->OnConfigurationItemClicked(0);
    ASSERT_EQ(1u, widget->GetIgnoredNodes().size());
    ASSERT_TRUE(widget->GetCurrentNode());
    EXPECT_EQ(back, widget->GetCurrentNode()->GetNode());
    const CVUDevWidget::ConfigurationItems items = widget->GetConfigurationButtonTitles();
    ASSERT_EQ(9u, items.size());
    EXPECT_STREQ("Clear Ignored Nodes List", items[8].first.GetData());
    EXPECT_STREQ("Remove all nodes from the ignored nodes list.", items[8].second.GetData());
    // The ignored node's children are never found.
    EXPECT_EQ(back, At(215, 215));

    // Item 8 was added with the first ignored node. Emptying the list also picks again, so "front"
    // is current without a new position being given.
    widget->OnConfigurationItemClicked(8);
    EXPECT_TRUE(widget->GetIgnoredNodes().empty());
    EXPECT_EQ(front, widget->GetCurrentNode()->GetNode());
}

// A picked node taken out of the staged tree, or deleted, is let go at the
// widget's next frame update: the report and the outline move to what lies
// under the position now.
TEST_F(Inspector, APickedNodeThatLeavesTheStageOrIsDeletedIsLetGoAtTheNextUpdate)
{
    CVUSceneNode* back = AddSolid(content, "back", 100, 100, 400, 400);
    CVUSceneNode* front = AddSolid(content, "front", 200, 200, 100, 100);
    TurnOn();
    Refresh();
    widget->UpdateForPosition(static_cast<int>(250 / UX), static_cast<int>(250 / UY));
    ASSERT_TRUE(widget->GetCurrentNode());
    ASSERT_EQ(front, widget->GetCurrentNode()->GetNode());
    EXPECT_EQ(CVUAnimationToggleController::ON, widget->GetHighlightController().GetState());
    widget->OnUpdate(nullptr);
    EXPECT_EQ(front, widget->GetCurrentNode()->GetNode());

    // Taken out of the tree but still alive: a valid pointer is not enough, the node must also be
    // staged to stay picked.
    content->RemoveChild(front);
    EXPECT_TRUE(widget->OnUpdate(nullptr));
    ASSERT_TRUE(widget->GetCurrentNode());
    EXPECT_EQ(back, widget->GetCurrentNode()->GetNode());
    EXPECT_EQ(G + "name: " + W + "back", Text("Name"));

    // This time the node is deleted too, before the widget's next update. With both solids gone
    // the position falls on the root view, which is hit inside its size, so there is still a node
    // and the outline stays on.
    content->RemoveChild(back);
    delete back;
    EXPECT_TRUE(widget->OnUpdate(nullptr));
    ASSERT_TRUE(widget->GetCurrentNode());
    EXPECT_EQ(app, widget->GetCurrentNode()->GetNode());
    EXPECT_EQ(CVUAnimationToggleController::ON, widget->GetHighlightController().GetState());
    delete front;
}

TEST_F(Inspector, PicksTheTopmostVisibleNodeInDrawOrder)
{
    // The composition in units: "first" covers 100 to 400 and "second" 200 to 500 on both axes,
    // "child" 110 to 160 inside "first". The faint pair starts at x 1000, the two views lie at y
    // 600 to 700, and the panel-named solid takes x 1600 to 1800. The groups are clear of one
    // another, so a point in one is not disturbed by the rest.
    CVUSceneNode* first = AddSolid(content, "first", 100, 100, 300, 300);
    CVUSceneNode* second = AddSolid(content, "second", 200, 200, 300, 300);
    CVUSceneNode* child = AddSolid(first, "child", 10, 10, 50, 50);
    CVUSceneNode* faint = AddSolid(content, "faint", 1000, 100, 300, 300);
    faint->SetOpacity(0.03f);
    CVUSceneNode* faintChild = AddSolid(faint, "faintChild", 10, 10, 50, 50);
    CVUSceneView* flat = Add(content, "flat", new CVUSceneView());
    flat->SetPosition(1000.0f, 600.0f, 0.0f);
    flat->SetSize(glm::vec3(200.0f, 100.0f, 0.0f), false);
    CVUSceneView* button = Add(content, "button", new CVUSceneView());
    button->SetPosition(1400.0f, 600.0f, 0.0f);
    button->SetSize(glm::vec3(200.0f, 100.0f, 0.0f), false);
    AddSolid(button, "label", 10, 10, 100, 40);
    AddSolid(content, "VuroEngineDevPanel_Something", 1600, 100, 200, 200);
    TurnOn();

    // Both solids cover this point; "second" was added later and so is drawn on top. "child" wins
    // over "first" in the same way, a child being drawn after its parent, and (150, 380) is left
    // of "second".
    EXPECT_EQ(second, At(250, 250));
    EXPECT_EQ(child, At(115, 115));
    EXPECT_EQ(first, At(150, 380));
    // Elsewhere the scene's root view is hit inside its size.
    EXPECT_EQ(app, At(50, 50));
    // Nearly transparent: skipped with its subtree.
    EXPECT_EQ(app, At(1015, 115));
    // A view sized (200, 100, 0) without a mesh is found inside its size.
    EXPECT_EQ(flat, At(1100, 650));
    EXPECT_EQ(app, At(1100, 710));
    // Panel nodes are never found; the inspector's own view lies over all of
    // this and is never found either.
    EXPECT_EQ(app, At(1700, 200));

    widget->OnConfigurationItemClicked(2);
    EXPECT_TRUE(widget->IsIncludingHidden());
    EXPECT_EQ(faintChild, At(1015, 115));
    EXPECT_EQ(faint, At(1200, 200));

    EXPECT_EQ(content->GetNode(CVUString("label")), At(1420, 620));
    widget->OnConfigurationItemClicked(1);
    EXPECT_TRUE(widget->IsViewsOnly());
    EXPECT_EQ(button, At(1420, 620));
}

TEST_F(Inspector, PointerInputMovesThePositionAndIsNeverConsumed)
{
    TurnOn();
    // False tells the caller that the input was not used, so it can go on to others; the position
    // has moved all the same.
    EXPECT_FALSE(widget->OnHandleActionInputs(12, 34, 0, 0, VU_ACTION_DOWN, 0, false));
    EXPECT_EQ(glm::ivec2(12, 34), widget->GetPosition());
    EXPECT_FALSE(widget->OnHandleActionInputs(40, 50, 0, 0, VU_ACTION_MOVE, 0, false));
    EXPECT_EQ(glm::ivec2(40, 50), widget->GetPosition());
}

TEST_F(Inspector, WithNoNodeTheReportNamesTheMissingNode)
{
    app->Hide();
    TurnOn();
    widget->OnConfigurationItemClicked(5);
    widget->UpdateForPosition(12, 34);
    EXPECT_EQ(G + "x: " + W + "12" + G + ", y: " + W + "34", Text("CursorPosition"));
    EXPECT_EQ(G + "name: " + R + "(No node at current position)", Text("Name"));
    for (const char* name : {"Class", "Template", "Parent", "DrawParent", "Position", "Anchor", "Scale", "Size",
                             "Rotation", "Opacity", "Flags", "Context"})
    {
        EXPECT_EQ("", Text(name)) << name;
    }
    EXPECT_EQ(G + "scene node properties:\n" + W + "  (None)", Text("InspectorProperties"));
    widget->OnConfigurationItemClicked(6);
    EXPECT_EQ("", Text("InspectorMatrices"));
    EXPECT_FALSE(widget->GetCurrentNode());
}

TEST_F(Inspector, GeneralLinesOfANode)
{
    CVUSceneNode* parent = AddSolid(content, "", 100, 100, 600, 600);
    CVUSceneNode* node = AddSolid(parent, "target", 100, 100, 200, 200);
    node->SetScale(0.5f, 1.0f, 1.0f);
    // Set in reverse order of name: the report sorts them and lists alpha first.
    node->SetProperty("zeta", "1");
    node->SetProperty("alpha", "two");
    CVUSceneNode* hidden = AddSolid(parent, "hidden", 400, 100, 100, 100);
    hidden->Hide();
    hidden->SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE);
    TurnOn();
    widget->OnConfigurationItemClicked(5);
    widget->UpdateForPosition(static_cast<int>(250 / UX), static_cast<int>(250 / UY));
    ASSERT_TRUE(widget->GetCurrentNode());
    ASSERT_EQ(node, widget->GetCurrentNode()->GetNode());
    EXPECT_EQ(G + "name: " + W + "target", Text("Name"));
    EXPECT_EQ(G + "class: " + W + "CVUSceneNode", Text("Class"));
    EXPECT_EQ(G + "tmplt: " + W + "N/A", Text("Template"));
    EXPECT_EQ(G + "parent: " + R + "(No name)", Text("Parent"));
    EXPECT_EQ(G + "d-parent: " + R + "(No name)", Text("DrawParent"));
    EXPECT_EQ(G + "position: " + G + "(" + GR + "100.0" + G + ", " + GR + "100.0" + G + ", " + W + "0.0" + G + ")",
              Text("Position"));
    EXPECT_EQ(G + "scale: " + G + "(" + R + "0.50" + G + ", " + W + "1.00" + G + ", " + W + "1.00" + G + ")",
              Text("Scale"));
    EXPECT_EQ(G + "opacity: " + GR + "1.000" + G + ", w-opacity: " + GR + "1.000", Text("Opacity"));
    // The final ", " is cut after the last flag's grey tag, which stays.
    EXPECT_EQ(G + "flags: " + GR + "visible" + G + ", " + GR + "w-visible" + G + ", " + W + "mesh" + G,
              Text("Flags"));
    EXPECT_EQ("", Text("Context"));
    EXPECT_EQ(G + "scene node properties:\n" + W + "  alpha" + G + " = " + W + "two\n  zeta" + G + " = " + W + "1",
              Text("InspectorProperties"));

    widget->OnConfigurationItemClicked(2);
    widget->UpdateForPosition(static_cast<int>(550 / UX), static_cast<int>(250 / UY));
    ASSERT_EQ(hidden, widget->GetCurrentNode()->GetNode());
    EXPECT_EQ(G + "flags: " + R + "hidden" + G + ", " + R + "w-hidden" + G + ", " + W + "mesh" + G + ", " + W +
                  "nopick" + G,
              Text("Flags"));

    // The scene root has no parent; a view without a template is "(Unknown)".
    widget->OnConfigurationItemClicked(1);
    widget->UpdateForPosition(static_cast<int>(50 / UX), static_cast<int>(50 / UY));
    ASSERT_EQ(app, widget->GetCurrentNode()->GetNode());
    EXPECT_EQ(G + "tmplt: " + R + "(Unknown)", Text("Template"));
    EXPECT_EQ(G + "parent: " + W + "LogicalRoot", Text("Parent"));
}

TEST_F(Inspector, ContextAndMatricesOfATexturedNodeAndOfABoxText)
{
    TurnOn();
    CVUSceneNode* image = AddSolid(content, "image", 100, 100, 256, 128);
    GiveMaterial(image);
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(0));
    CVUBitmap* bitmap = new CVUBitmap();
    bitmap->Create(256, 128);
    texture->SetBitmap(bitmap);
    texture->SetTextureWrap(CVUAssetTextureBase::VU_TEXTURE_WRAP_REPEAT, CVUAssetTextureBase::VU_TEXTURE_WRAP_REPEAT);
    image->GetMaterial(0)->SetTexture(0, texture, static_cast<VU_FLOAT*>(nullptr));
    CVUTextSceneNode* context = VuDynamicCast<CVUTextSceneNode>(widget->GetView()->GetNode(CVUString("Context")));
    ASSERT_NE(nullptr, context);

    // Called straight with a node, without a pick. The size comes from 256 x 128 pixels at 4 bytes
    // each, 131072 bytes or 128.0 kB; of the two letters the first is the filter, L for linear,
    // and the second the wrap, R for repeat.
    widget->UpdateContextSensitiveInfo(image, context);
    EXPECT_EQ(G + "texture: (" + W + "256" + G + " x " + W + "128" + G + ") (" + W + "128.0 kB" + G + ") [" + W +
                  "LR" + G + "]",
              context->GetMarkedUpText().ToStdString());
    // Minification and magnification now differ, which one letter cannot say, so the filter shows
    // as "?"; C is clamp to edge.
    texture->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                   CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR);
    texture->SetTextureWrap(CVUAssetTextureBase::VU_TEXTURE_WRAP_CLAMP_TO_EDGE,
                            CVUAssetTextureBase::VU_TEXTURE_WRAP_CLAMP_TO_EDGE);
    widget->UpdateContextSensitiveInfo(image, context);
    EXPECT_NE(std::string::npos, context->GetMarkedUpText().ToStdString().find("[" + W + "?C" + G + "]"));

    CVUAtlasTextSceneNode* text = Add(content, "label", new CVUAtlasTextSceneNode());
    text->SetBoxTypeOn(300, 40);
    widget->UpdateContextSensitiveInfo(text, context);
    // Just the beginning is compared; the glyph values that follow are left open.
    EXPECT_EQ(0u, context->GetMarkedUpText().ToStdString().find(G + "text: type: " + W + "box" + G + ", rect: (" + W +
                                                                 "300" + G + ", " + W + "40" + G + ")\n  glyph: (x:"));
    // No node empties the text. No text node, in the call after it, has to be put up with as well:
    // there is nothing to write to.
    widget->UpdateContextSensitiveInfo(nullptr, context);
    EXPECT_EQ("", context->GetText().ToStdString());
    widget->UpdateContextSensitiveInfo(image, nullptr);

    widget->OnConfigurationItemClicked(6);
    widget->UpdateForPosition(static_cast<int>(150 / UX), static_cast<int>(150 / UY));
    ASSERT_EQ(image, widget->GetCurrentNode()->GetNode());
    const std::string matrices = Text("InspectorMatrices");
    const std::string sep = G + ",   ";
    EXPECT_EQ(0u, matrices.find(G + "Local transform:\n" + G + "  [ " + GR + "1.0"));
    // The translation stands in the last row of the printed matrix: 100, 100, 0 and the closing 1,
    // followed at once by the heading of the world transform.
    EXPECT_NE(std::string::npos,
              matrices.find(G + "  [ " + W + "100.0" + sep + W + "100.0" + sep + W + "0.0" + sep + GR + "1.0" + G +
                            "]\n" + G + "World transform:\n"));
    // A matrix that changes nothing is written as the one word "Identity" in place of its numbers.
    EXPECT_NE(std::string::npos, matrices.find(G + "Mesh transform:\n" + G + "  [ " + GR + "Identity" + G + " ]\n"));
    EXPECT_NE(std::string::npos,
              matrices.find(G + "Texture #0 transform:\n" + G + "  [ " + GR + "Identity" + G + " ]\n"));
}

TEST_F(Inspector, LayoutSectionOfViewsAndPlainNodes)
{
    TurnOn();
    CVUSceneView* parent = Add(content, "parent", new CVUSceneView());
    CVULinearLayout* parentLayout = new CVULinearLayout();
    parent->SetLayout(parentLayout);
    parentLayout->SetGravity(glm::vec3(0.5f, 0.5f, 0.0f));
    parentLayout->SetSpacing(2.5f);
    parentLayout->SetJustify(true);
    CVUSceneView* child = Add(parent, "child", new CVUSceneView());
    CVULayoutConfig* config = child->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE);
    ASSERT_NE(nullptr, config);
    CVULayoutConfig::SizeConstraints constraints;
    // Fill and fit together: both markers are shown, while the text line names fill parent alone.
    constraints.width.fill = true;
    constraints.width.fit = true;
    constraints.height.value = 0.0f;
    constraints.height.maximum = 300.0f;
    config->SetSizeConstraints(constraints);
    // The -1 for z comes back as 0.0 in the item's gravity line, and x 1 with y 0 is called
    // "top-right".
    config->SetItemGravity(glm::vec3(1.0f, 0.0f, -1.0f));
    CVULayoutConfig::CubeOffset margin;
    // Near holds left and top, far right and bottom. A third shows the two precisions in use:
    // "0.333333" in the box text, "0.3" in the list. The -4 is orange-red in the list and has no
    // colour in the box.
    margin.SetNear(glm::vec3(10.0f, 2.5f, 0.0f));
    margin.SetFar(glm::vec3(1.0f / 3.0f, -4.0f, 0.0f));
    config->SetMargin(margin);
    CVUStackLayout* childLayout = new CVUStackLayout();
    child->SetLayout(childLayout);

    widget->ConfigureLayout(child);
    EXPECT_TRUE(Shown("InspectorLayout"));
    EXPECT_TRUE(Shown("InspectorLayoutContent"));
    EXPECT_EQ("2.5", Text("MarginTop"));
    EXPECT_EQ("-4.0", Text("MarginBottom"));
    EXPECT_EQ("10.0", Text("MarginLeft"));
    EXPECT_EQ("0.333333", Text("MarginRight"));
    EXPECT_EQ("0.0", Text("PaddingTop"));
    EXPECT_EQ("0.0", Text("ParentPaddingLeft"));
    // Each node of the name is checked, as the hand-built view holds two and a single lookup would
    // miss one.
    for (CVUSceneNode* marker : widget->GetView()->GetNodes(CVUString("WidthFillParent")))
    {
        EXPECT_TRUE(marker->IsVisible());
    }
    EXPECT_TRUE(Shown("WidthFitContent"));
    EXPECT_FALSE(Shown("HeightFillParent"));
    EXPECT_FALSE(Shown("HeightFitContent"));
    const std::string text = Text("InspectorLayoutText");
    EXPECT_NE(std::string::npos, text.find(G + "parent layout: " + W + "CVULinearLayout\n\n"));
    EXPECT_EQ(std::string::npos, text.find("No layout config"));
    EXPECT_NE(std::string::npos, text.find(G + "  width: " + GR + "fill parent" + G + ", " + W + "no min/max\n"));
    // A height of 0 stands out in orange-red, and a limit that is not set reads N/A next to the
    // maximum of 300.
    EXPECT_NE(std::string::npos, text.find(G + "  height: " + R + "0.0" + G + "\n    min: " + W + "N/A" + G +
                                           ", max: " + GR + "300.0\n"));
    EXPECT_NE(std::string::npos, text.find(G + "  gravity: " + W + "top-right" + G + " (" + W + "1.0" + G + ", " + W +
                                           "0.0" + G + ", " + W + "0.0" + G + ")\n"));
    EXPECT_NE(std::string::npos, text.find(G + "  margins: l:" + GR + "10.0" + G + ", r:" + GR + "0.3" + G + ", t:" +
                                           GR + "2.5" + G + ", b:" + R + "-4.0\n"));
    EXPECT_NE(std::string::npos, text.find(G + "  flags: " + GR + "layoutable\n"));
    EXPECT_NE(std::string::npos, text.find(G + "LAYOUT (applies to children):\n" + G + "  layout: " + W +
                                           "CVUStackLayout\n"));
    // The layout's own unset gravity components stay unset, in orange-red.
    EXPECT_NE(std::string::npos, text.find(G + "  reverse layers order ? "));
    const std::string size = Text("Size");
    EXPECT_EQ(0u, size.find(G + "(\\{color:#BB00FF}parent pad." + G + ", \\{color:#FFFF00}margin" + G +
                            ", \\{color:#FF0000}child pad." + G + ")\n" + G + "size: "));

    // A linear layout: its animating lines, then spacing and justify.
    widget->ConfigureLayout(parent);
    const std::string linear = Text("InspectorLayoutText");
    const size_t move = linear.find(G + "  move time: " + W);
    const size_t spacing = linear.find(G + "  spacing: " + GR + "2.5" + G + ", " + GR + "justify");
    EXPECT_NE(std::string::npos, move);
    EXPECT_NE(std::string::npos, spacing);
    EXPECT_LT(move, spacing);
    EXPECT_NE(std::string::npos, linear.find(G + "  interpolator: " + W));
    EXPECT_NE(std::string::npos, linear.find(G + "parent layout: " + W + "(none)"));
    // "content" has no layout, so there is no parent padding to show: the text is emptied, where
    // the child before had "0.0".
    EXPECT_EQ("", Text("ParentPaddingTop"));

    // A plain node without a configuration: the defaults, no layout part.
    CVUSceneNode* plain = AddNode(content, "plain");
    widget->ConfigureLayout(plain);
    const std::string defaults = Text("InspectorLayoutText");
    EXPECT_NE(std::string::npos, defaults.find(R + "  No layout config -- using defaults!\n"));
    EXPECT_EQ(std::string::npos, defaults.find("LAYOUT (applies to children)"));
    EXPECT_FALSE(Shown("InspectorLayoutContent"));
    EXPECT_EQ("0.0", Text("MarginTop"));
    // Blank, not 0.0: padding belongs to a layout and this node has none, while its margins come
    // from the defaults.
    EXPECT_EQ("", Text("PaddingTop"));
    EXPECT_EQ("", Text("ParentPaddingTop"));

    widget->ConfigureLayout(nullptr);
    EXPECT_FALSE(Shown("InspectorLayout"));
}

TEST_F(Inspector, TheInspectorButtonAlternatesBetweenCorners)
{
    TurnOn();
    CVUSceneNode* box = widget->GetView()->GetNode(CVUString("Inspector"));
    // The box starts without a configuration, so the first click has to make one before it can set
    // a gravity.
    ASSERT_EQ(nullptr, box->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
    // Top-right, bottom-left and top-right again: x 1 with y 0, then x 0 with y 1.
    const glm::vec3 expected[] = {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(1, 0, 0)};
    for (const glm::vec3& gravity : expected)
    {
        widget->OnInspectorClicked();
        const glm::vec3 itemGravity = box->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING)->GetItemGravity();
        EXPECT_EQ(gravity.x, itemGravity.x);
        EXPECT_EQ(gravity.y, itemGravity.y);
    }
}

// The outline's box in the view's own units: with the view at screen (10, 20)
// and twice the screen's size in its units, (box - viewMin) x 2.
TEST_F(Inspector, TheOutlineGlidesOverTheNodeInTheViewsUnits)
{
    TurnOn();
    CVUSceneView* view = widget->GetView();
    // The view is 2048 x 1536 of its own units, and the scales below squeeze that into 1024 x 768
    // pixels, two units a pixel. Its corner is at pixel (10, 20).
    view->SetSize(glm::vec3(2.0f * SURFACE_W, 2.0f * SURFACE_H, 0.0f), false);
    view->SetPosition(10.0f * UX, 20.0f * UY, 0.0f);
    view->SetScale(UX / 2.0f, UY / 2.0f, 1.0f);
    CVUSceneNode* node = AddSolid(content, "node", 100 * UX, 200 * UY, 200 * UX, 60 * UY);
    CVUSceneView* outline = widget->GetHighlightView();
    ASSERT_NE(nullptr, outline);

    Refresh();
    widget->UpdateHighlightNodeFor(node);
    EXPECT_EQ(CVUAnimationToggleController::ON, widget->GetHighlightController().GetState());
    Step(25);
    // After 25 ms the outline is still on its way; at 55 ms in all it has arrived.
    EXPECT_LT(outline->GetPosition().x, 171.0f);
    Step(30);
    // The node's corner at pixel (100, 200) is (90, 180) from the view's corner, or (180, 360) in
    // its units, and its 200 x 60 pixels are 400 x 120. The outline stands 8 units out on each
    // side: 180 - 8 = 172, 360 - 8 = 352, 400 + 16 = 416, 120 + 16 = 136.
    EXPECT_NEAR(172.0f, outline->GetPosition().x, 0.05f);
    EXPECT_NEAR(352.0f, outline->GetPosition().y, 0.05f);
    EXPECT_NEAR(416.0f, outline->GetSize().x, 0.05f);
    EXPECT_NEAR(136.0f, outline->GetSize().y, 0.05f);
    EXPECT_NEAR(1.0f, outline->GetSize().z, 1e-5f);

    // A view without width on the screen leaves the outline where it is.
    view->SetScale(0.0f, UY / 2.0f, 1.0f);
    CVUSceneNode* other = AddSolid(content, "other", 800, 800, 100, 100);
    Refresh();
    widget->UpdateHighlightNodeFor(other);
    Step(60);
    EXPECT_NEAR(172.0f, outline->GetPosition().x, 0.05f);
    EXPECT_NEAR(416.0f, outline->GetSize().x, 0.05f);
    // Dividing by a size of zero would give infinity or NaN; the position must still be a number.
    EXPECT_TRUE(std::isfinite(outline->GetPosition().y));

    widget->UpdateHighlightNodeFor(nullptr);
    EXPECT_EQ(CVUAnimationToggleController::OFF, widget->GetHighlightController().GetState());
}

TEST_F(Inspector, WithoutAnOutlineNodeTheViewStillWorks)
{
    CVUTestLogCapture log;
    widget->withOutline = false;
    TurnOn();
    EXPECT_EQ(1, log.Count("Could not locate highlight node."));
    EXPECT_EQ(nullptr, widget->GetHighlightView());
    AddSolid(content, "node", 100, 100, 100, 100);
    widget->UpdateForPosition(static_cast<int>(150 / UX), static_cast<int>(150 / UY));
    EXPECT_TRUE(widget->GetCurrentNode());
}

// The null back end reads green: the square's pixels outside the surface are
// cyan, and the pointer's own pixel is the square's centre.
TEST_F(Inspector, TheZoomCentresOnThePointersPixel)
{
    TurnOn();
    CVUSceneNode* zoomed = widget->GetView()->GetNode(CVUString("ZoomedView"));
    widget->UpdateForPosition(0, 0);
    CVUSharedPtr<CVUAssetTextureBase> base = zoomed->GetMaterial(0)->GetTexture(0);
    ASSERT_TRUE(base);
    CVUAssetTexture* zoom = VuDynamicCast<CVUAssetTexture>(base.Get());
    ASSERT_NE(nullptr, zoom);
    EXPECT_STREQ("InspectorZoomedBitmap", zoom->GetName().GetData());
    // Nearest for both filters keeps each enlarged pixel a plain square, with no blending into its
    // neighbours.
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, zoom->GetConfiguration().minFilter);
    EXPECT_EQ(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST, zoom->GetConfiguration().magFilter);
    // The bitmap's rows run from the bottom up, and the negative scale turns them over for
    // display.
    EXPECT_FLOAT_EQ(-1.0f, zoomed->GetScale().y);
    CVUSharedPtr<CVUBitmap> bitmap = zoom->GetBitmap();
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(11, bitmap->GetWidth());
    ASSERT_EQ(11, bitmap->GetHeight());
    for (int row = 0; row < 11; ++row)
    {
        for (int column = 0; column < 11; ++column)
        {
            // The pointer is at column 5, row 5 of 11. With the pointer in the surface's top-left
            // corner, columns 0 to 4 fall left of the surface, and as bitmap rows run upwards,
            // rows 6 to 10 fall above it; 6 x 6 pixels are left inside.
            const bool outside = column < 5 || row > 5;
            const CVUColor pixel = bitmap->GetPixel(column, row);
            EXPECT_EQ(outside, pixel.GetRedByte() == 0 && pixel.GetGreenByte() == 255 && pixel.GetBlueByte() == 255)
                << column << ", " << row;
        }
    }
    // The surface's top-left pixel, read green (0, 128, 0).
    EXPECT_EQ(W + "#" + R + "00" + GR + "80" + B + "00", Text("ColorText"));
    CVUSharedPtr<CVUAssetTextureBase> sample =
        widget->GetView()->GetNode(CVUString("ColorSample"))->GetMaterial(0)->GetTexture(0);
    ASSERT_TRUE(sample);
    EXPECT_STREQ("InspectorSamplecolor", sample->GetName().GetData());

    // The large zoom: 31 x 31 around the pointer, into "LargeZoom" only.
    widget->OnConfigurationItemClicked(4);
    widget->UpdateForPosition(SURFACE_W - 1, SURFACE_H - 1);
    CVUSharedPtr<CVUAssetTextureBase> large =
        widget->GetView()->GetNode(CVUString("LargeZoom"))->GetMaterial(0)->GetTexture(0);
    ASSERT_TRUE(large);
    CVUSharedPtr<CVUBitmap> largeBitmap = VuDynamicCast<CVUAssetTexture>(large.Get())->GetBitmap();
    ASSERT_EQ(31, largeBitmap->GetWidth());
    // Beyond the right edge and below the bottom row: cyan; the centre is inside.
    EXPECT_EQ(255, largeBitmap->GetPixel(16, 15).GetBlueByte());
    // Blue alone tells the two apart, 255 in cyan and 0 in the green that is read; row 14 is one
    // below the centre, again because rows run upwards.
    EXPECT_EQ(255, largeBitmap->GetPixel(15, 14).GetBlueByte());
    EXPECT_EQ(0, largeBitmap->GetPixel(15, 15).GetBlueByte());
    // The small zoom's texture is the one from before the mode change, so the large zoom wrote
    // elsewhere.
    EXPECT_EQ(base.Get(), zoomed->GetMaterial(0)->GetTexture(0).Get());
}

TEST_F(Inspector, ColourTextsOfOrangeBlackAndWhite)
{
    // The colour text alone, through the bytes of the sampled colour.
    struct ColourRow
    {
        CVUColor colour;
        std::string text;
    } rows[] = {
        {CVUColor(1.0f, 128.0f / 255.0f, 0.0f, 1.0f), W + "#" + R + "FF" + GR + "80" + B + "00"},
        {CVUColor(0.0f, 0.0f, 0.0f, 1.0f), W + "#" + R + "00" + GR + "00" + B + "00"},
        {CVUColor(1.0f, 1.0f, 1.0f, 1.0f), W + "#" + R + "FF" + GR + "FF" + B + "FF"},
    };
    for (const ColourRow& row : rows)
    {
        // The hash is white and each pair of digits takes its channel's colour whatever the value,
        // so black keeps the red, green and blue tags.
        EXPECT_EQ(row.text, vuro_inspector::GetColorText(row.colour).ToStdString());
    }
}

TEST_F(Inspector, WithoutItsTemplateTheWidgetBuildsNoViewAndStaysOff)
{
    CVUInspectorWidget plain;
    CVUTestLogCapture log;
    // Asked for the view directly, then through the click: each attempt reports the template once,
    // which makes the two errors counted below.
    EXPECT_EQ(nullptr, plain.CreateView());
    plain.OnPanelItemClicked();
    EXPECT_EQ(nullptr, plain.GetView());
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, plain.GetState());
    int errors = 0;
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        errors += line.tag == "CVUInspectorWidget" && line.severity == VU_LOG_SEVERITY_ERROR &&
                          line.text == "Unable to locate view template for text widget."
                      ? 1
                      : 0;
    }
    EXPECT_EQ(2, errors);
    // A rebuild without a view writes nothing and finds nothing.
    plain.UpdateForPosition(10, 10);
    EXPECT_FALSE(plain.GetCurrentNode());
}
