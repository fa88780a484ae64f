#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/VuTestFrameworkScope.h"
#include "support/VuTestKeyboardReceiver.h"
#include "platform/VuKeyGLKView.h"
#include "platform/VuPasteboard.h"
#include "platform/VuRenderSurfaceViewController.h"
#include "platform/VuSoftKeyboard.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A delegate that counts Tabs; one that does not take them.
class TabDelegate : public VuKeyGLKViewProtocol
{
public:
    int tabs = 0;
    bool takesTab = true;
    bool respondsToHandleTabEvent() const override { return takesTab; }
    void handleTabEvent() override { ++tabs; }
};

// No render-surface controller runs here: the keyboard functions use the
// process-wide key view.
class Keyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeCurrent(nullptr);
        CVUSoftKeyboardPriv::Reset();
        CVUPasteboard::GetGeneralPasteboard()->SetString("");
    }
    void TearDown() override
    {
        MakeCurrent(nullptr);
        CVUSoftKeyboardPriv::Reset();
        CVUPasteboard::GetGeneralPasteboard()->SetString("");
    }
    VuKeyGLKView& View() { return *CVUSoftKeyboardPriv::GetKeyView(); }
    // The keyboard input method belongs to the framework: made for each case
    // and deleted after it.
    CVUTestFrameworkScope framework;
    RecordingReceiver receiver;
};

TEST_F(Keyboard, KeyViewRoutesTextBackspaceAndTab)
{
    VuKeyGLKView view;
    TabDelegate delegate;
    view.setKeyEventDelegate(&delegate);
    MakeCurrent(&receiver);
    view.insertText("a");
    view.insertText("\t");
    view.insertText("a\tb");
    view.deleteBackward();
    EXPECT_EQ((std::vector<std::string>{"entered:a:1", "entered:a\tb:1", "deleted:1:0"}), receiver.calls);
    EXPECT_EQ(1, delegate.tabs);

    delegate.takesTab = false;
    view.insertText("\t");
    EXPECT_EQ(1, delegate.tabs) << "a delegate without the tab operation drops the tab";
    view.setKeyEventDelegate(nullptr);
    view.insertText("\t");
    EXPECT_EQ(3u, receiver.calls.size()) << "the receiver never gets a lone tab";
}

TEST_F(Keyboard, KeyViewWithoutReceiverChangesAndLogsNothing)
{
    VuKeyGLKView view;
    CVUTestLogCapture log;
    view.insertText("secret");
    view.deleteBackward();
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(receiver.calls.empty());
}

TEST_F(Keyboard, KeyViewTraitsStartClearAndKeepWhatIsSet)
{
    VuKeyGLKView view;
    EXPECT_EQ(0, view.returnKeyType());
    EXPECT_EQ(0, view.keyboardType());
    EXPECT_FALSE(view.isSecureTextEntry());
    view.setKeyType(9);
    view.setInputType(7);
    view.setBIsPassword(true);
    EXPECT_EQ(9, view.returnKeyType());
    EXPECT_EQ(7, view.keyboardType());
    EXPECT_TRUE(view.isSecureTextEntry());
}

TEST_F(Keyboard, ReturnKeyTypesSetTheViewsKeyType)
{
    struct Row
    {
        unsigned int returnKeyType;
        long keyType;
    };
    const Row rows[] = {{0, 0}, {1, 1}, {2, 6}, {3, 4}, {4, 9}, {7, 9} /* left as it was */};
    MakeCurrent(&receiver);
    for (const Row& row : rows)
    {
        receiver.SetReturnKeyType(row.returnKeyType);
        EXPECT_TRUE(show_keyboard());
        EXPECT_EQ(row.keyType, View().returnKeyType()) << "return-key type " << row.returnKeyType;
    }
}

TEST_F(Keyboard, InputTypesSetKeyboardTypeAndSecureEntry)
{
    struct Row
    {
        int inputType;
        long keyboardType;
        bool secure;
    };
    const Row rows[] = {{0, 0, false}, {1, 5, false}, {2, 4, false}, {3, 7, false}, {4, 3, false},
                        {5, 0, true},  {9, 0, false}, {5, 0, true},  {0, 0, false}};
    MakeCurrent(&receiver);
    for (const Row& row : rows)
    {
        receiver.inputType = row.inputType;
        EXPECT_TRUE(show_keyboard());
        EXPECT_EQ(row.keyboardType, View().keyboardType()) << "input type " << row.inputType;
        EXPECT_EQ(row.secure, View().isSecureTextEntry()) << "input type " << row.inputType;
    }
}

TEST_F(Keyboard, ShowingAgainKeepsTheReceiverAndHideReleasesItOnce)
{
    MakeCurrent(&receiver);
    CVUTestLogCapture log;
    EXPECT_TRUE(show_keyboard());
    EXPECT_TRUE(show_keyboard());
    reset_keyboard();
    EXPECT_TRUE(is_keyboard_showing());
    EXPECT_TRUE(receiver.calls.empty()) << "a reload is not a hide";
    EXPECT_EQ(&receiver, TheKeyboardInputMethod()->GetCurrentReceiver());

    EXPECT_TRUE(hide_keyboard());
    EXPECT_EQ((std::vector<std::string>{"hidden"}), receiver.calls);
    EXPECT_EQ(nullptr, TheKeyboardInputMethod()->GetCurrentReceiver());
    EXPECT_FALSE(is_keyboard_showing());
    EXPECT_EQ(4, static_cast<int>(log.Texts(VU_LOG_SEVERITY_DEBUG).size()));
}

TEST_F(Keyboard, ShowWithoutReceiverRefusesAndChangesNothing)
{
    View().setKeyType(4);
    EXPECT_FALSE(show_keyboard());
    EXPECT_FALSE(is_keyboard_showing());
    EXPECT_EQ(4, View().returnKeyType());
}

TEST_F(Keyboard, UserClosingTheKeyboardReleasesTheReceiver)
{
    VuRenderSurfaceViewController controller(nullptr, VuViewRect{0.0, 0.0, 10.0, 10.0});
    MakeCurrent(&receiver);
    EXPECT_TRUE(show_keyboard());
    controller.keyboardDidHide();
    EXPECT_EQ((std::vector<std::string>{"hidden"}), receiver.calls);
    EXPECT_EQ(nullptr, TheKeyboardInputMethod()->GetCurrentReceiver());
    EXPECT_FALSE(is_keyboard_showing());
    controller.keyboardDidShow();
    EXPECT_TRUE(is_keyboard_showing());
}

TEST_F(Keyboard, FixedAnswers)
{
    CVUTestLogCapture log;
    EXPECT_FALSE(is_hardware_keyboard_available());
    EXPECT_FALSE(set_selection(3, 3));
    text_changed("hunter2");
    EXPECT_FALSE(log.Contains("hunter2"));
    for (const CVUTestLogCapture::Line& line : log.Lines())
        EXPECT_EQ(std::string::npos, line.text.find("hunter2"));
}

TEST_F(Keyboard, SelectionMenuTargetInPoints)
{
    struct Row
    {
        double scale;
        double x, y, width, height;
    };
    const Row rows[] = {{2.0, 50, 20, 100, 20}, {1.0, 100, 40, 200, 40}};
    for (const Row& row : rows)
    {
        CVUSoftKeyboardPriv::SetScreenScale(row.scale);
        VU_RECT rect;
        rect.left = 100;
        rect.top = 40;
        rect.right = 300;
        rect.bottom = 80;
        show_selection_menu(true, rect);
        EXPECT_TRUE(CVUSoftKeyboardPriv::IsSelectionMenuVisible());
        const CVUSoftKeyboardPriv::MenuTarget target = CVUSoftKeyboardPriv::GetSelectionMenuTarget();
        EXPECT_DOUBLE_EQ(row.x, target.x);
        EXPECT_DOUBLE_EQ(row.y, target.y);
        EXPECT_DOUBLE_EQ(row.width, target.width);
        EXPECT_DOUBLE_EQ(row.height, target.height) << "bottom minus top, never negative";
        hide_selection_menu();
        EXPECT_FALSE(CVUSoftKeyboardPriv::IsSelectionMenuVisible());
    }
}

TEST_F(Keyboard, EditMenuOffersPasteAlone)
{
    VuRenderSurfaceViewController controller(nullptr, VuViewRect{0.0, 0.0, 10.0, 10.0});
    EXPECT_TRUE(controller.canPerformAction("paste:", nullptr));
    EXPECT_FALSE(controller.canPerformAction("copy:", nullptr));
    EXPECT_FALSE(controller.canPerformAction("cut:", nullptr));
    EXPECT_FALSE(controller.canPerformAction(nullptr, nullptr));
}

TEST_F(Keyboard, PasteHandsThePasteboardToTheReceiver)
{
    VuRenderSurfaceViewController controller(nullptr, VuViewRect{0.0, 0.0, 10.0, 10.0});
    CVUPasteboard::GetGeneralPasteboard()->SetString("xyz");
    controller.paste();
    EXPECT_TRUE(receiver.calls.empty()) << "no receiver: nothing is pasted";
    MakeCurrent(&receiver);
    controller.paste();
    CVUPasteboard::GetGeneralPasteboard()->SetString("");
    controller.paste();
    EXPECT_EQ((std::vector<std::string>{"pasted:xyz", "pasted:"}), receiver.calls);
}
}  // namespace
