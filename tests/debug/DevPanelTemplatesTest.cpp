// The developer panel's templates: each packs cleanly, and each holds the
// nodes, classes and timelines the panel and its widgets look up.

#include "DevPanelTestSupport.h"

#include <cstdio>
#include <filesystem>

#include "../import/LayoutTestSupport.h"
#include "import/VuViewTemplate.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"
#include "view/VuScrollBarView.h"
#include "view/VuSceneView.h"
#include "view/VuScrollingTextView.h"
#include "view/VuScrollingView.h"

using namespace devpaneltest;

namespace
{
// What a looked-up node must be. HasKind() maps each value to one class, and the tables use VIEW
// for a node that needs no more than being a scene view.
enum KIND
{
    VIEW,
    BUTTON,
    SCROLLING,
    SCROLLING_TEXT,
    SCROLL_BAR,
    TEXT
};

// One expected node below a template's root. The markers are names of timelines the node must
// hold; with an empty list only its presence and its kind are checked.
struct Node
{
    const char* name;
    KIND kind;
    std::vector<const char*> markers;
};

// The test is a dynamic cast, so a derived class passes as its base: a push button, being a
// CVUSceneView, also counts as VIEW. Declare the narrowest kind the panel relies on, or a button
// turned into a plain view goes unnoticed.
bool HasKind(CVUSceneNode* node, KIND kind)
{
    switch (kind)
    {
        case VIEW:
            return VuDynamicCast<CVUSceneView>(node) != nullptr;
        case BUTTON:
            return VuDynamicCast<CVUPushButtonView>(node) != nullptr;
        case SCROLLING:
            return VuDynamicCast<CVUScrollingView>(node) != nullptr;
        case SCROLLING_TEXT:
            return VuDynamicCast<CVUScrollingTextView>(node) != nullptr;
        case SCROLL_BAR:
            return VuDynamicCast<CVUScrollBarView>(node) != nullptr;
        case TEXT:
            return VuDynamicCast<CVUTextSceneNode>(node) != nullptr;
    }
    // Reached only by a value without a case above, so a kind added to the enum alone fails its
    // rows instead of passing them.
    return false;
}
}  // namespace

TEST(DevPanelTemplates, EverySourcePacksWithoutAMessage)
{
    layouttest::ScratchDir scratch;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VU_TEST_DEV_PANEL_SOURCES))
    {
        const std::string path = entry.path().string();
        SCOPED_TRACE(path);
        // The packed file goes to the scratch directory under its source's name, which leaves the
        // source directory untouched. popen() hands over standard output only, so standard error
        // is merged into it for the message search below.
        const std::string command = std::string(VU_TEST_AEFPACK) + " " + path + " " +
                                    (scratch.Path() / entry.path().filename()).string() + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(nullptr, pipe);
        std::string output;
        char buffer[256];
        // Reads to the end before pclose(). A line longer than 255 characters arrives in pieces,
        // and joining them keeps a word split between two reads searchable.
        while (fgets(buffer, sizeof(buffer), pipe) != nullptr)
        {
            output += buffer;
        }
        // pclose() waits for the packer and returns its wait status, which is 0 only for a normal
        // exit with code 0.
        EXPECT_EQ(0, pclose(pipe));
        EXPECT_EQ(std::string::npos, output.find("warning")) << output;
        EXPECT_EQ(std::string::npos, output.find("error")) << output;
        ++count;
    }
    // Without a lower bound, an empty source directory would pass with nothing packed.
    EXPECT_GE(count, 10);
}

TEST(DevPanelTemplates, EachTemplateHoldsTheNodesThatAreLookedUp)
{
    struct Row
    {
        const char* name;
        KIND rootKind;
        std::vector<const char*> rootMarkers;
        std::vector<Node> nodes;
    };
    const std::vector<const char*> buttonMarkers = {"Press", "Release", "FocusIn", "FocusOut"};
    const Row rows[] = {
        {"VuroEngineDevPanel_RootPanel",
         VIEW,
         {"In"},
         {{"WidgetsContainer", VIEW, {}},
          {"PanelContainer", VIEW, {"In"}},
          {"Btn-Close", BUTTON, buttonMarkers},
          {"PanelBackground", BUTTON, {}},
          {"ScrollingPanel", SCROLLING, {}},
          {"PanelScrollBar", SCROLL_BAR, {"ScrollStart", "ThumbSize"}},
          {"ConfigurationSubpanel", VIEW, {"ShowSubpanel"}},
          {"ScrollingConfigurationPanel", SCROLLING, {}},
          {"SubpanelScrollBar", SCROLL_BAR, {"ScrollStart", "ThumbSize"}}}},
        {"VuroEngineDevPanel_PanelItem",
         VIEW,
         {},
         {{"Btn-PanelItem", BUTTON, buttonMarkers},
          {"Btn-ConfigureArrow", BUTTON, buttonMarkers},
          {"Placeholder-Title", TEXT, {}},
          {"Placeholder-Subtitle", TEXT, {}},
          {"Placeholder-Shortcut", TEXT, {}},
          {"PanelItemIndicator", VIEW, {"Active", "Inactive"}}}},
        {"VuroEngineDevPanel_Btn-ConfigureItem",
         BUTTON,
         buttonMarkers,
         {{"Placeholder-Title", TEXT, {}}, {"Placeholder-Subtitle", TEXT, {}}}},
        {"VuroEngineDevPanel_TextWidget",
         VIEW,
         {"In", "Out"},
         {{"TextWidgetFloating", BUTTON, {}},
          {"Placeholder-Text", TEXT, {}},
          {"TextWidgetNonFloatingScroll", VIEW, {}},
          {"TextWidgetTextScroll", SCROLLING_TEXT, {}},
          {"Btn-Close", BUTTON, buttonMarkers}}},
        {"VuroEngineDevPanel_TextWidgetListItem", VIEW, {}, {{"Placeholder-Text", TEXT, {}}}},
    };
    PanelApp fixture;
    ASSERT_TRUE(fixture.initialized);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CVUSharedPtr<CVUAssetViewTemplate> viewTemplate = CVUViewTemplate::GetViewTemplate(row.name);
        ASSERT_TRUE(viewTemplate);
        // The root object is made here and filled from the template, so rootKind picks its class
        // and is not itself checked. Anything but BUTTON gets a plain CVUSceneView.
        CVUSceneView* view = row.rootKind == BUTTON ? new CVUPushButtonView() : new CVUSceneView();
        ASSERT_TRUE(view->BuildFromTemplate(fixture.app->GetSceneManager(), viewTemplate));
        ASSERT_TRUE(view->Init());
        for (const char* marker : row.rootMarkers)
        {
            EXPECT_NE(nullptr, view->GetTimeline(CVUString(marker))) << marker;
        }
        for (const Node& node : row.nodes)
        {
            SCOPED_TRACE(node.name);
            // The lookup is by name from the root, so a row says nothing about which parent holds
            // the node.
            CVUSceneNode* found = view->GetNode(CVUString(node.name));
            ASSERT_NE(nullptr, found);
            EXPECT_TRUE(HasKind(found, node.kind));
            for (const char* marker : node.markers)
            {
                // Timelines belong to scene views, so a node with markers must be one, whatever
                // its kind.
                CVUSceneView* nodeView = VuDynamicCast<CVUSceneView>(found);
                ASSERT_NE(nullptr, nodeView);
                EXPECT_NE(nullptr, nodeView->GetTimeline(CVUString(marker))) << marker;
            }
        }
        delete view;
    }
}

// The panel's own close button must be found before the subpanel's.
TEST(DevPanelTemplates, ThePanelsCloseButtonIsFoundFirst)
{
    PanelApp fixture;
    fixture.panel->Open();
    CVUSceneNode* close = fixture.panel->GetPanelView()->GetNode(CVUString("Btn-Close"));
    ASSERT_NE(nullptr, close);
    // Both buttons share one name, so the parent tells which of them the lookup returned.
    EXPECT_EQ(fixture.panel->GetPanelContainer(), close->GetParent());
}
