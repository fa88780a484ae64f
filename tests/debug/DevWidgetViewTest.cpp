// Widgets with a view and with text, on the panel's own templates.

#include "DevPanelAssetCopy.h"
#include "DevPanelTestSupport.h"

#include "debug/VuDevWidgetWithText.h"
#include "debug/VuDevWidgetWithView.h"
#include "event/VuEventDispatcher.h"
#include "import/VuViewTemplate.h"
#include "input/VuBackButtonHandler.h"
#include "layout/VuLayoutConfig.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"
#include "view/VuScrollingTextView.h"

using namespace devpaneltest;

namespace
{
// A widget whose view is the text widget's template; records its hooks.
class ViewWidget : public CVUDevWidgetWithView
{
public:
    // The constructor needs no panel, but CreateView does, so a parent panel must be set before
    // the first click.
    ViewWidget() : CVUDevWidgetWithView("Viewer", "Shows a view") {}
    CVUSceneView* CreateView() override
    {
        // Recorded before the build, so the list also shows an attempt that fails.
        hooks.push_back("CreateView");
        CVUSceneView* view = new CVUSceneView();
        view->BuildFromTemplate(GetParentPanel()->GetSceneManager(),
                                CVUViewTemplate::GetViewTemplate(CVUDevWidgetWithText::TEXT_WIDGET_TEMPLATE_NAME));
        // A view that fails to initialise is not handed on, so it is deleted here and null reports
        // the failure.
        if (!view->Init())
        {
            delete view;
            return nullptr;
        }
        return view;
    }
    void DeleteView() override
    {
        hooks.push_back("DeleteView");
        // The base class does the actual removal. Without this call the hook would be recorded but
        // the view would stay in the container.
        CVUDevWidgetWithView::DeleteView();
    }
    void OnShow() override { hooks.push_back("OnShow"); }
    void OnHide() override { hooks.push_back("OnHide"); }
    std::vector<std::string> hooks;
};

// Adds only a title and subtitle, so the tests exercise the text widget's own behaviour.
class TextWidget : public CVUDevWidgetWithText
{
public:
    TextWidget() : CVUDevWidgetWithText("Texter", "Shows text") {}
};

// A loaded, open panel with one widget of type W added at the back.
template <class W>
struct PanelWithWidget
{
    // The panel is opened but no frames are stepped, so its animation may still be running when a
    // test begins. INSERT_BACK leaves the indices of the built-in widgets unchanged.
    PanelWithWidget() : panel(fixture.panel), widget(new W())
    {
        panel->Open();
        panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);
    }
    // Asks for the index on every click, so the tests do not depend on how many widgets the panel
    // starts with.
    void Click() { panel->SimulatePanelItemClicked(widget->GetIndexInPanel()); }

    // Must stay the first member: the constructor reads fixture.panel to initialise the next one,
    // and members are initialised in declaration order.
    PanelApp fixture;
    CVUDevPanel* panel;
    W* widget;
};

class DevWidgetWithView : public ::testing::Test, public PanelWithWidget<ViewWidget>
{
};

class DevWidgetWithText : public ::testing::Test, public PanelWithWidget<TextWidget>
{
};

// Runs the events queued on the default dispatcher now, so that a deletion deferred to an event
// happens while the application still exists.
void DeliverDeferredDeletions()
{
    CVUEventDispatcher::GetDefaultDispatcher()->ProcessAllEvents();
}
}  // namespace

TEST_F(DevWidgetWithView, ShowAndHideFollowTheAnimations)
{
    CVUSceneView* container = panel->GetWidgetsContainer();
    ASSERT_NE(nullptr, container);
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());

    Click();
    // Both hooks run inside the click itself, before any frame is stepped.
    EXPECT_EQ((std::vector<std::string>{"CreateView", "OnShow"}), widget->hooks);
    CVUSceneView* view = widget->GetView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view, container->GetChild(container->GetChildCount() - 1));
    EXPECT_TRUE(view->IsFocusRoot());
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    fixture.StepFrames(20);

    // Drops the hooks of the show, so the next comparisons see the hide alone.
    widget->hooks.clear();
    Click();
    EXPECT_TRUE(widget->hooks.empty()) << "the view stays until the Out animation ends";
    // The state changes at the click, while the view is released only later. Code that needs the
    // view gone cannot rely on the state.
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    // Twenty steps of 20 ms move the frame clock by 400 ms, which takes the Out animation past its
    // end.
    fixture.StepFrames(20);
    EXPECT_EQ((std::vector<std::string>{"OnHide", "DeleteView"}), widget->hooks);
    EXPECT_EQ(nullptr, widget->GetView());
    for (unsigned int i = 0; i < container->GetChildCount(); ++i)
    {
        // The old pointer is compared as an address and not dereferenced, because the widget has
        // already given the view up.
        EXPECT_NE(view, container->GetChild(i));
    }
    DeliverDeferredDeletions();
}

TEST_F(DevWidgetWithView, AClickDuringTheHideBringsTheSameViewBack)
{
    Click();
    fixture.StepFrames(20);
    CVUSceneView* view = widget->GetView();
    Click();
    // Two steps are 40 ms, so the Out animation has begun but not ended when the next click comes.
    fixture.StepFrames(2);
    widget->hooks.clear();
    Click();
    // No OnHide, DeleteView or second CreateView: the interrupted hide is dropped and the existing
    // view is shown again.
    EXPECT_EQ((std::vector<std::string>{"OnShow"}), widget->hooks);
    EXPECT_EQ(view, widget->GetView());
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
}

TEST_F(DevWidgetWithView, TheViewsCloseButtonActsLikeTheItem)
{
    Click();
    fixture.StepFrames(20);
    // Starts after the opening click, so the line found below can only come from the close button.
    CVUTestLogCapture capture;
    CVUPushButtonView* close = widget->GetView()->GetNode<CVUPushButtonView>(CVUString("Btn-Close"));
    ASSERT_NE(nullptr, close);
    close->ButtonClicked(close->GetButtonID());
    // Index 10 is zero-based: ten widgets stand before the one added at the back. Adding or
    // removing a built-in widget changes this number.
    EXPECT_TRUE(HasLine(capture, "CVUDevPanel", VU_LOG_SEVERITY_DEBUG,
                        "Dev widget clicked at index 10 with title 'Viewer'"));
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
}

TEST_F(DevWidgetWithView, AWidgetDestroyedWithItsViewDeletesTheViewAtOnce)
{
    CVUSceneView* container = panel->GetWidgetsContainer();
    const unsigned int before = container->GetChildCount();
    {
        ViewWidget own;
        // Sets the panel without AddWidget, so the enclosing scope alone decides when the widget
        // is destroyed.
        own.SetParentPanel(panel, 0);
        // Called directly, since a click simulated by index would reach the panel's own item 0.
        own.OnPanelItemClicked();
        EXPECT_EQ(before + 1, container->GetChildCount());
    }
    // No frames were stepped, so the removal did not wait for an Out animation.
    EXPECT_EQ(before, container->GetChildCount());
}

TEST_F(DevWidgetWithText, NonFloatingTextClosesThePanelAndEscapeHidesIt)
{
    widget->SetText("\\{color:white}hello");
    EXPECT_STREQ("\\{color:white}hello", widget->GetText().GetData());
    Click();
    EXPECT_FALSE(panel->IsActive()) << "a non-floating show closes the panel";
    ASSERT_NE(nullptr, widget->GetView());
    CVUTextSceneNode* title = widget->GetView()->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Title"));
    ASSERT_NE(nullptr, title);
    EXPECT_STREQ("Texter", title->GetText().GetData());
    CVUScrollingTextView* scroll = widget->GetView()->GetNode<CVUScrollingTextView>(CVUString("TextWidgetTextScroll"));
    ASSERT_NE(nullptr, scroll);
    EXPECT_STREQ("\\{color:white}hello", scroll->GetMarkedUpText().GetData()) << "text set before the view existed";
    fixture.StepFrames(20);

    // Escape reaches the widget through the closed panel and hides the view.
    EXPECT_TRUE(panel->HandleKeyInputs(HostKey(XK_Escape, 0, true)));
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
    // No frame has passed since Escape, so listening ends when the hide starts, not when its
    // animation finishes.
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed()) << "the widget stopped listening at once";

    // The back button works the same way.
    Click();
    // This click came during the unfinished hide. It must also make the widget listen for the back
    // button again, or the next call would return false.
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
    EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
}

TEST_F(DevWidgetWithText, FloatingBoxIgnoresEscapeAndJumpsBetweenCorners)
{
    widget->SetFloatingMode(true);
    widget->SetText("floating");
    Click();
    EXPECT_TRUE(panel->IsActive()) << "a floating show leaves the panel open";
    panel->Close();
    ASSERT_NE(nullptr, widget->GetView());
    CVUPushButtonView* box = widget->GetView()->GetNode<CVUPushButtonView>(CVUString("TextWidgetFloating"));
    ASSERT_NE(nullptr, box);
    EXPECT_TRUE(box->IsVisible());
    CVUTextSceneNode* text = box->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Text"));
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("floating", text->GetText().GetData());

    // Both hooks return false, leaving the key and the back button to others while the box stays
    // up.
    EXPECT_FALSE(widget->OnHandleKeyInputs(KeyDown(VU_KEY_ESCAPE)));
    EXPECT_FALSE(widget->OnBackButtonPressed());

    const float authored = box->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE)->GetItemGravity().x;
    // The first jump goes to the side opposite the template's gravity. An authored x of 1 gives
    // first = 0, and the three clicks then expect 0, 1 and 0.
    const float first = authored > 0.5f ? 0.0f : 1.0f;
    for (int i = 0; i < 3; ++i)
    {
        box->ButtonClicked(0);
        const float expected = i % 2 == 0 ? first : 1.0f - first;
        const glm::vec3 gravity = box->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING)->GetItemGravity();
        EXPECT_EQ(expected, gravity.x);
        // Both axes take the same value, so the box moves between two diagonally opposite corners.
        EXPECT_EQ(expected, gravity.y);
    }
}

TEST(DevWidgetWithTextAssets, AMissingTemplateLeavesTheWidgetOff)
{
    // Points the application at a subfolder for its assets, so the text widget's template is not
    // found.
    PanelApp fixture(std::string(VU_TEST_DEV_PANEL_ASSETS) + "/none");
    TextWidget* widget = new TextWidget();
    fixture.panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);
    CVUTestLogCapture capture;
    fixture.panel->SimulatePanelItemClicked(widget->GetIndexInPanel());
    EXPECT_TRUE(HasLine(capture, "CVUDevWidgetText", VU_LOG_SEVERITY_ERROR,
                        "Unable to locate view template for text widget."));
    EXPECT_EQ(nullptr, widget->GetView());
    // A failed build must not leave the widget marked as on with no view behind it.
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, widget->GetState());
}

TEST(DevWidgetWithTextAssets, ATemplateWithoutTheFloatingBoxStillBuilds)
{
    AssetCopy copy;
    // Renames the node in the copied template only, so looking it up by its usual name finds
    // nothing. The copy is declared before the application and therefore outlives it.
    ASSERT_TRUE(copy.Repack("VuroEngineDevPanel_TextWidget", "name: \"TextWidgetFloating\"", "name: \"Elsewhere\""));
    PanelApp fixture(copy.Path());
    TextWidget* widget = new TextWidget();
    fixture.panel->Open();
    fixture.panel->AddWidget(widget, CVUDevPanel::INSERT_BACK);
    widget->SetFloatingMode(true);
    widget->SetText("nowhere to show");
    fixture.panel->SimulatePanelItemClicked(widget->GetIndexInPanel());
    ASSERT_NE(nullptr, widget->GetView());
    // Confirms that the renamed template is the one in use; otherwise the click below would test
    // the ordinary case.
    EXPECT_EQ(nullptr, widget->GetView()->GetNode(CVUString("TextWidgetFloating")));
    widget->OnClicked();  // nothing to move
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, widget->GetState());
}
