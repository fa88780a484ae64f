#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <X11/keysym.h>

#include <cstdlib>

#include "../host/HostTestSupport.h"
#include "SampleInProcess.h"
#include "ButtonScreenViewController.h"
#include "MainScreenViewController.h"
#include "TextEditScreenViewController.h"
#include "Transition.h"
#include "VuHostKeyboard_Linux.h"
#include "VuHost_Linux.h"
#include "debug/VuDevPanel.h"
#include "VuroEngineVaruzoSampleApp.h"
#include "event/VuEvent.h"
#include "framework/VuFramework.h"
#include "input/VuBackButtonHandler.h"
#include "platform/VuRenderSurfaceViewController_Linux.h"
#include "renderer/VuGL.h"
#include "support/VuTestHeadlessHost.h"
#include "scenetree/VuFocus.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPasswordTextEditView.h"
#include "view/VuPushButtonView.h"
#include "view/VuTextEditView.h"
#include "view/VuToggleButtonView.h"

namespace
{
const int kWidth = 750;
const int kHeight = 1334;

// Counts the router's error signal.
class ErrorWatcher : public CVUSignalHandler
{
public:
    void OnError(CVUString title, CVUString message)
    {
        titles.push_back(title.GetData());
        messages.push_back(message.GetData());
    }
    std::vector<std::string> titles;
    std::vector<std::string> messages;
};

// The sample in-process on the headless host at the layouts' own size, with
// its packed assets, the frame clock stepped by hand 17 ms a frame.
class SampleScreens : public ::testing::Test, protected sampletest::InProcessSample
{
protected:
    void SetUp() override { ASSERT_TRUE(LaunchSample(kWidth, kHeight)); }
    void TearDown() override { EndSample(); }

    CVUScreenTransitionManager& Manager() { return m_app->GetTransition().GetScreenTransitionManager(); }
    CVUSceneManager* Scenes() { return m_app->GetSceneManager(); }

    template <class T>
    T* Node(const char* scene, const char* name)
    {
        CVUSceneNode* root = Scenes()->GetScene(scene);
        return root != nullptr ? VuDynamicCast<T>(root->GetNode(CVUString(name))) : nullptr;
    }
    static std::string Label(CVUAbstractButtonView* button)
    {
        return button != nullptr && button->GetTextNode() != nullptr ? button->GetTextNode()->GetText().GetData() : "";
    }
    size_t StackSize() { return Manager().GetScreenStack().size(); }
};

// Points inside the buttons, left of their centred labels.
const int kButtonsX = 232, kButtonsY = 540;    // page button "Buttons"
const int kTextEditX = 232, kTextEditY = 740;  // page button "Text Edit"
const int kPushX = 375, kPushY = 460;
const int kToggleX = 375, kToggleY = 660;
const int kBackX = 375, kBackY = 1160;

std::vector<unsigned char> ReadPixel(int x, int y)
{
    unsigned char pixel[4] = {};
    VuGLReadPixels(x, kHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return std::vector<unsigned char>(pixel, pixel + 4);
}

// The box of the pixels in a region of the frame that differ from the
// background colour by more than the threshold in some channel (the drawn
// ink); empty (right < left) when there is none.
struct Ink
{
    int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
    bool Empty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

Ink FindInk(int x0, int y0, int x1, int y1, const std::vector<unsigned char>& background, int threshold = 60)
{
    const int w = x1 - x0;
    const int h = y1 - y0;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    VuGLReadPixels(x0, kHeight - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    Ink ink;
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column)
        {
            const unsigned char* p = &pixels[(static_cast<size_t>(row) * static_cast<size_t>(w) + column) * 4];
            bool differs = false;
            for (int c = 0; c < 3; ++c)
                differs = differs || std::abs(static_cast<int>(p[c]) - static_cast<int>(background[c])) > threshold;
            if (!differs)
                continue;
            const int x = x0 + column;
            const int y = y1 - 1 - row;  // rows are read bottom up
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

// The advance of a text in DejaVu Sans at a pixel size, from the font file.
double AdvanceWidth(const std::string& text, int pixelSize)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    double width = 0.0;
    if (FT_Init_FreeType(&library) != 0)
        return 0.0;
    if (FT_New_Face(library, VU_TEST_SAMPLE_ASSETS "/DejaVuSans.ttf", 0, &face) == 0)
    {
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        for (char c : text)
            if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_NO_HINTING) == 0)
                width += face->glyph->linearHoriAdvance / 65536.0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return width;
}

void ExpectColor(float r, float g, float b, const std::vector<unsigned char>& actual)
{
    const float expected[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i] * 255.0f, actual[i], 1.5f) << "channel " << i;
}
}  // namespace

// Start-up: the stack is empty until the first change reaches the main
// screen's in animation; the main screen then holds its two page buttons,
// appended in order with their ids, labels and names.
TEST_F(SampleScreens, StartsOnTheMainScreenWithTwoPageButtons)
{
    EXPECT_EQ(0u, StackSize());
    ASSERT_TRUE(Settle("MainScreen"));
    ASSERT_EQ(1u, StackSize());
    CVUSceneNode* root = Scenes()->GetScene("MainScreen");
    ASSERT_NE(nullptr, root);
    std::vector<CVUPushButtonView*> buttons;
    for (unsigned int i = 0; i < root->GetChildCount(); ++i)
        if (CVUPushButtonView* button = VuDynamicCast<CVUPushButtonView>(root->GetChild(i)))
            buttons.push_back(button);
    ASSERT_EQ(2u, buttons.size());
    EXPECT_EQ(std::string("Buttons"), buttons[0]->GetName().GetData());
    EXPECT_EQ(std::string("Text Edit"), buttons[1]->GetName().GetData());
    EXPECT_EQ("Buttons", Label(buttons[0]));
    EXPECT_EQ("Text Edit", Label(buttons[1]));
    EXPECT_EQ(0, buttons[0]->GetButtonID());
    EXPECT_EQ(1, buttons[1]->GetButtonID());
    // A back press on the main screen alone is not consumed and changes nothing.
    EXPECT_FALSE(m_app->GetTransition().OnBackButtonPressed());
    EXPECT_FALSE(CVUBackButtonHandler::NotifyBackButtonPressed());
    Step();
    EXPECT_EQ(1u, StackSize());
}

// The drawn main screen: not uniform, and inside each page button, left of
// its label, the button's own blue.
TEST_F(SampleScreens, MainScreenDrawsItsPageButtons)
{
    ASSERT_TRUE(Settle("MainScreen"));
    Step();
    ExpectColor(0.15f, 0.35f, 0.8f, ReadPixel(kButtonsX, kButtonsY));
    ExpectColor(0.15f, 0.35f, 0.8f, ReadPixel(kTextEditX, kTextEditY));
    ExpectColor(0.08f, 0.09f, 0.12f, ReadPixel(20, 1300));
}

// The button screen: its starting texts, the count across presses, leaving
// and coming back; the toggle's texts; the disabled button; back.
TEST_F(SampleScreens, ButtonScreenCountsPressesAcrossVisits)
{
    ASSERT_TRUE(Settle("MainScreen"));
    Click(kButtonsX, kButtonsY);
    ASSERT_TRUE(Settle("ButtonScreen"));
    ASSERT_EQ(2u, StackSize());
    EXPECT_FALSE(Scenes()->IsSceneStaged("MainScreen"));
    CVUPushButtonView* push = Node<CVUPushButtonView>("ButtonScreen", "PushButton");
    CVUToggleButtonView* toggle = Node<CVUToggleButtonView>("ButtonScreen", "ToggleButton");
    CVUPushButtonView* disabled = Node<CVUPushButtonView>("ButtonScreen", "DisabledButton");
    ASSERT_NE(nullptr, push);
    ASSERT_NE(nullptr, toggle);
    ASSERT_NE(nullptr, disabled);
    EXPECT_EQ("Pushed 0 Times", Label(push));
    EXPECT_EQ("Toggled OFF", Label(toggle));
    EXPECT_FALSE(disabled->IsEnabled());

    Click(kPushX, kPushY);
    EXPECT_EQ("Pushed 1 Time", Label(push));
    Click(kPushX, kPushY);
    Click(kPushX, kPushY);
    EXPECT_EQ("Pushed 3 Times", Label(push));

    Click(kToggleX, kToggleY);
    EXPECT_EQ("Toggled ON", Label(toggle));
    Click(kToggleX, kToggleY);
    EXPECT_EQ("Toggled OFF", Label(toggle));

    Click(kBackX, kBackY);
    ASSERT_TRUE(Settle("MainScreen"));
    EXPECT_EQ(1u, StackSize());
    EXPECT_FALSE(Scenes()->IsSceneStaged("ButtonScreen"));

    Click(kButtonsX, kButtonsY);
    ASSERT_TRUE(Settle("ButtonScreen"));
    Click(kPushX, kPushY);
    EXPECT_EQ("Pushed 4 Times", Label(push));
}

// The push button's label is drawn whole, on one line inside the button's
// face, for one, ten and a thousand presses.
TEST_F(SampleScreens, PushButtonLabelIsDrawnWholeForAnyCount)
{
    ASSERT_TRUE(Settle("MainScreen"));
    Click(kButtonsX, kButtonsY);
    ASSERT_TRUE(Settle("ButtonScreen"));
    CVUPushButtonView* push = Node<CVUPushButtonView>("ButtonScreen", "PushButton");
    ASSERT_NE(nullptr, push);
    ASSERT_NE(nullptr, push->GetTextNode());
    const int fontSize = push->GetTextNode()->GetFontSize(0);
    const std::vector<unsigned char> face = {26, 115, 46};  // (0.1, 0.45, 0.18)
    int presses = 0;
    for (int count : {1, 10, 1000})
    {
        while (presses < count - 1)
        {
            push->ButtonClicked(push->GetButtonID());
            ++presses;
        }
        Click(kPushX, kPushY);
        ++presses;
        Step();
        const std::string text = count == 1 ? "Pushed 1 Time" : "Pushed " + std::to_string(count) + " Times";
        ASSERT_EQ(text, Label(push));
        // The face spans x 225 to 525 and y 400 to 520.
        const Ink ink = FindInk(225, 400, 525, 520, face);
        SCOPED_TRACE(text);
        ASSERT_FALSE(ink.Empty());
        const double advance = AdvanceWidth(text, fontSize);
        EXPECT_GT(ink.Width(), advance * 0.9) << "drawn from " << ink.left << " to " << ink.right;
        EXPECT_LT(ink.Width(), advance * 1.05);
        EXPECT_GT(ink.left, 225 + 4);
        EXPECT_LT(ink.right, 525 - 4);
        EXPECT_NEAR(375, (ink.left + ink.right) / 2, 6);
        EXPECT_LT(ink.Height(), fontSize * 1.3) << "one line";
    }
}

// Frames from the one that handles the click on "Buttons" to the button
// screen's load: the out and in animations (250 ms, 15 frames of 17 ms each)
// and the protocol's queued hops, max(3, N_out + 1) + N_in + 2 = 33. More
// would mean an extra queued hop.
TEST_F(SampleScreens, ClickToLoadTakesTheProtocolsFrames)
{
    ASSERT_TRUE(Settle("MainScreen"));
    m_host->OnPointer(VU_ACTION_DOWN, kButtonsX, kButtonsY, 0);
    Step();
    m_host->OnPointer(VU_ACTION_UP, kButtonsX, kButtonsY, 0);
    int frames = 0;
    while (frames < 600 && !(Manager().PeekScreen() != nullptr && Manager().PeekScreen()->IsLoaded() &&
                             Scenes()->IsSceneStaged("ButtonScreen")))
    {
        Step();
        ++frames;
    }
    RecordProperty("ClickToLoadFrames", frames);
    std::printf("Frames from the click to the button screen's load: %d\n", frames);
    EXPECT_LE(frames, 36);
    EXPECT_GE(frames, 15);
}

// The drawn button screen shows the push button's green face left of its label.
TEST_F(SampleScreens, ButtonScreenDrawsItsButtons)
{
    ASSERT_TRUE(Settle("MainScreen"));
    Click(kButtonsX, kButtonsY);
    ASSERT_TRUE(Settle("ButtonScreen"));
    Step();
    ExpectColor(0.1f, 0.45f, 0.18f, ReadPixel(232, kPushY));
    ExpectColor(0.75f, 0.32f, 0.0f, ReadPixel(232, kToggleY));
}

// A page-button press while a change runs is ignored and the running change
// completes; two back presses within one change pop once.
TEST_F(SampleScreens, PressesDuringAChangeAreIgnored)
{
    ASSERT_TRUE(Settle("MainScreen"));
    Click(kButtonsX, kButtonsY);
    ASSERT_TRUE(Manager().IsTransitionActive());
    Click(kTextEditX, kTextEditY);
    ASSERT_TRUE(Settle("ButtonScreen"));
    EXPECT_EQ(2u, StackSize());
    EXPECT_FALSE(Scenes()->IsSceneStaged("TextEditScreen"));

    Transition::Back();
    EXPECT_TRUE(Manager().IsTransitionActive());
    // The system's back action reaches the router too, and is consumed while
    // the change runs.
    EXPECT_TRUE(CVUBackButtonHandler::NotifyBackButtonPressed());
    ASSERT_TRUE(Settle("MainScreen"));
    EXPECT_EQ(1u, StackSize());
}

// The text-edit screen is reached from its page button, shows its fields'
// placeholders while they are empty, and is left by its back button.
TEST_F(SampleScreens, TextEditScreenRoundTrip)
{
    ASSERT_TRUE(Settle("MainScreen"));
    Click(kTextEditX, kTextEditY);
    ASSERT_TRUE(Settle("TextEditScreen"));
    CVUTextEditView* text = Node<CVUTextEditView>("TextEditScreen", "TextEdit");
    CVUPasswordTextEditView* password = Node<CVUPasswordTextEditView>("TextEditScreen", "PasswordEdit");
    ASSERT_NE(nullptr, text);
    ASSERT_NE(nullptr, password);
    for (CVUTextEditView* field : std::vector<CVUTextEditView*>{text, password})
    {
        CVUTextSceneNode* shown = VuDynamicCast<CVUTextSceneNode>(field->GetNode(CVUString("Text")));
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(field == text ? "TextEdit" : "PasswordEdit", std::string(shown->GetText().GetData()));
    }
    Click(kBackX, kBackY);
    ASSERT_TRUE(Settle("MainScreen"));
    EXPECT_EQ(1u, StackSize());
}

// A text longer than the field scrolls: after typing it, the caret stands at
// the text's end inside the field, and the last characters are drawn left of
// it. The password field shows its last character in clear at its end. An
// empty field shows a placeholder dimmer than typed text, and the caret
// stands out from the field's face.
TEST_F(SampleScreens, LongTextScrollsToShowTheCaretAndTheLastCharacters)
{
    ASSERT_TRUE(Settle("MainScreen"));
    Click(kTextEditX, kTextEditY);
    ASSERT_TRUE(Settle("TextEditScreen"));
    Step();
    const std::vector<unsigned char> face = {64, 69, 82};  // the fields' face (0.25, 0.27, 0.32)
    // The fields: x 125 to 625; the text field y 400 to 490, the password 600 to 690.
    struct Field
    {
        const char* name;
        int top;
        std::string typed;
    };
    const Field fields[] = {{"TextEdit", 400, "The quick brown fox jumps over the lazy dog"},
                            {"PasswordEdit", 600, "correcthorsebatterystaplewithmoreletters"}};
    for (const Field& field : fields)
    {
        SCOPED_TRACE(field.name);
        CVUTextEditView* view = Node<CVUTextEditView>("TextEditScreen", field.name);
        ASSERT_NE(nullptr, view);
        ASSERT_NE(nullptr, view->GetTextNode());
        // The placeholder is drawn, dimmer than typed text will be.
        Ink placeholder;
        for (int i = 0; i < 30 && placeholder.Empty(); ++i)
        {
            Step();
            placeholder = FindInk(125, field.top, 625, field.top + 90, face);
        }
        ASSERT_FALSE(placeholder.Empty()) << "at 150," << field.top + 45 << ": "
                                          << static_cast<int>(ReadPixel(150, field.top + 45)[0]);
        const CVUColor placeholderFont = view->GetTextNode()->GetFontColor(0);

        Click(375, field.top + 45);
        for (char c : field.typed)
        {
            const std::string character(1, c);
            m_host->OnKey(static_cast<unsigned long>(static_cast<unsigned char>(c)), 0, true, character);
            m_host->OnKey(static_cast<unsigned long>(static_cast<unsigned char>(c)), 0, false, "");
            Step();
        }
        Step();
        const CVUColor typedFont = view->GetTextNode()->GetFontColor(0);
        EXPECT_LT(placeholderFont.GetRed() + placeholderFont.GetGreen() + placeholderFont.GetBlue(),
                  typedFont.GetRed() + typedFont.GetGreen() + typedFont.GetBlue() - 0.6f)
            << "the placeholder is dimmer than typed text";
        EXPECT_EQ(static_cast<int>(field.typed.size()), view->GetCaretIndex());
        CVUSceneNode* caret = view->GetCaretNode();
        ASSERT_NE(nullptr, caret);
        // The caret stands near the field's right end (the text area ends at 476).
        const float caretX = caret->GetPosition().x;
        EXPECT_GT(caretX, 476.0f - 30.0f);
        EXPECT_LE(caretX, 476.0f + 1.0f);
        // Ink in the last 60 pixels before the caret: the last characters.
        const int caretWindowX = 125 + static_cast<int>(caretX);
        const Ink last = FindInk(caretWindowX - 60, field.top + 10, caretWindowX - 3, field.top + 80, face);
        EXPECT_FALSE(last.Empty()) << "nothing drawn left of the caret";
        // The caret is drawn (it blinks) in a colour far from the face's.
        bool seen = false;
        for (int i = 0; i < 40 && !seen; ++i)
        {
            const Ink bar = FindInk(caretWindowX - 1, field.top + 30, caretWindowX + 2, field.top + 60, face, 120);
            seen = !bar.Empty();
            if (!seen)
                Step();
        }
        EXPECT_TRUE(seen) << "no caret drawn at x " << caretWindowX;
    }
}

// The pixels of a region of the frame (of a surface of that height), rows top
// down, RGBA.
std::vector<unsigned char> ReadRegion(int x0, int y0, int x1, int y1, int surfaceHeight = kHeight)
{
    const int w = x1 - x0;
    const int h = y1 - y0;
    std::vector<unsigned char> bottomUp(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    VuGLReadPixels(x0, surfaceHeight - y1, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> pixels(bottomUp.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(h - 1 - y) * row], row, &pixels[static_cast<size_t>(y) * row]);
    return pixels;
}

// Whether any pixel of column x (0 at the region's left) differs between the
// two regions of width w by more than the threshold in a channel.
bool ColumnDiffers(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w, int x,
                   int threshold)
{
    const size_t h = a.size() / (static_cast<size_t>(w) * 4);
    for (size_t y = 0; y < h; ++y)
        for (int c = 0; c < 3; ++c)
        {
            const size_t at = (y * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c);
            if (std::abs(static_cast<int>(a[at]) - static_cast<int>(b[at])) > threshold)
                return true;
        }
    return false;
}

// The caret after the last letter of a typed text stands at least one pixel
// clear of that letter's ink, as the frame shows them: after an "f", whose
// hook reaches past its advance, as after letters that end inside theirs.
// The frame is drawn once with the caret and once without it (the clock
// stands still between the two, so the caret does not blink): the caret's
// columns are those that differ, the letters' ink is what the frame without
// the caret shows on the field's face (any visible tint counts).
TEST_F(SampleScreens, TheCaretStandsAPixelClearOfTheLastLettersInk)
{
    // At the layouts' own size, and scaled down and up.
    const struct
    {
        int width, height;
    } sizes[] = {{kWidth, kHeight}, {480, 800}, {1080, 1920}};
    for (const auto& size : sizes)
    {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        if (size.width != kWidth || size.height != kHeight)
        {
            EndSample();
            ASSERT_TRUE(LaunchSample(size.width, size.height));
        }
        ASSERT_TRUE(Settle("MainScreen"));
        Transition::ToScreen(Transition::TEXT_EDIT_SCREEN, CVUBundle());
        ASSERT_TRUE(Settle("TextEditScreen"));
        CVUTextEditView* view = Node<CVUTextEditView>("TextEditScreen", "TextEdit");
        ASSERT_NE(nullptr, view);
        ASSERT_NE(nullptr, view->GetCaretNode());
        const std::vector<unsigned char> face = {64, 69, 82};  // the fields' face (0.25, 0.27, 0.32)
        // Inside the text field, clear of its edges.
        const CVUAABB field = CVUFocus::GetScreenSpaceFocusRegion(view);
        const int left = static_cast<int>(std::ceil(field.GetTopLeft().x)) + 1;
        const int right = static_cast<int>(std::floor(field.GetBottomRight().x)) - 1;
        const int top = static_cast<int>(std::ceil(field.GetTopLeft().y)) + 5;
        const int bottom = static_cast<int>(std::floor(field.GetBottomRight().y)) - 5;
        ASSERT_GT(right - left, 200);
        ASSERT_GT(bottom - top, 30);
        const int w = right - left;
        Click((left + right) / 2, (top + bottom) / 2);
        for (const char* typed : {"f", "of", "off", "staff", "r", "y", "W", "m", "l", "7", "a"})
        {
            SCOPED_TRACE(typed);
            view->SetValue("");
            Step();
            for (const char* c = typed; *c != 0; ++c)
            {
                const std::string character(1, *c);
                m_host->OnKey(static_cast<unsigned long>(static_cast<unsigned char>(*c)), 0, true, character);
                m_host->OnKey(static_cast<unsigned long>(static_cast<unsigned char>(*c)), 0, false, "");
                Step();
            }
            ASSERT_EQ(std::string(typed), view->GetValue().GetData());
            // Without the caret, then with it, at the same moment.
            view->GetCaretNode()->Hide();
            m_host->StepFrame();
            const std::vector<unsigned char> without = ReadRegion(left, top, right, bottom, size.height);
            view->GetCaretNode()->Show();
            m_host->StepFrame();
            const std::vector<unsigned char> with = ReadRegion(left, top, right, bottom, size.height);

            const std::vector<unsigned char> faceRegion = [&] {
                std::vector<unsigned char> pixels(without.size());
                for (size_t i = 0; i < pixels.size(); i += 4)
                    std::copy(face.begin(), face.end(), &pixels[i]);
                return pixels;
            }();
            int caretLeft = -1;
            int caretRight = -1;
            for (int x = 0; x < w; ++x)
                if (ColumnDiffers(with, without, w, x, 60))
                {
                    caretLeft = caretLeft < 0 ? x : caretLeft;
                    caretRight = x;
                }
            ASSERT_GE(caretLeft, 0) << "no caret drawn";
            // The letters' last ink up to the caret's right edge: ink under the
            // caret counts.
            int lastInk = -1;
            for (int x = 0; x <= caretRight; ++x)
                if (ColumnDiffers(without, faceRegion, w, x, 12))
                    lastInk = x;
            ASSERT_GE(lastInk, 0) << "no letter drawn";
            EXPECT_GE(caretLeft - lastInk - 1, 1) << "last ink at x " << left + lastInk << ", caret from x "
                                                  << left + caretLeft;
            // The caret stands close to the letter all the same: 4 pixels at
            // the layouts' size, scaled with the letters.
            const int close = std::max(4, static_cast<int>(std::ceil(4.0f * size.width / kWidth)));
            EXPECT_LE(caretLeft - lastInk - 1, close);
        }
    }
}

// A failed validation reaches the router, which reports the two fixed texts.
TEST_F(SampleScreens, TransitionErrorCarriesTheFixedTexts)
{
    ErrorWatcher watcher;
    Transition::TransitionErrorOccurred.Connect(watcher, &ErrorWatcher::OnError);
    m_app->GetTransition().onTransitionError(&Manager(), CVUBundle());
    ASSERT_EQ(1u, watcher.titles.size());
    EXPECT_EQ("Screen Failed to Load", watcher.titles[0]);
    EXPECT_EQ("There was a problem loading that screen. Please try again.", watcher.messages[0]);
}

TEST(SampleRouterDeathTest, NullScreenAndUnregisteredIdStop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Transition router;
            router.RegisterScreen(Transition::BUTTON_SCREEN, nullptr);
        },
        "Assertion failed: Attempting to register a null screen with ID \\[0\\]");
    EXPECT_DEATH(
        {
            Transition router;
            router.GoToScreen(Transition::TEXT_EDIT_SCREEN, CVUBundle());
        },
        "Assertion failed: No screen registered with ID \\[1\\]");
}

// The developer panel sees every key first, while a text field has the
// keyboard too: the nine-key sequence, typed through the host's key path,
// opens the panel, and its last key (Return) does not reach the field. A
// typed letter still reaches the field.
TEST_F(SampleScreens, TheKeySequenceOpensThePanelOverAFieldThatHasTheKeyboard)
{
    ASSERT_TRUE(Settle("MainScreen"));
    Click(kTextEditX, kTextEditY);
    ASSERT_TRUE(Settle("TextEditScreen"));
    CVUTextEditView* view = Node<CVUTextEditView>("TextEditScreen", "TextEdit");
    ASSERT_NE(nullptr, view);
    CVUDevPanel* panel = m_app->GetDevPanel();
    ASSERT_NE(nullptr, panel);
    Click(375, 445);
    m_host->OnKey(XK_a, 0, true, "a");
    m_host->OnKey(XK_a, 0, false, "");
    Step();
    ASSERT_EQ(std::string("a"), view->GetValue().GetData());
    ASSERT_TRUE(CVUHostKeyboardLinux::IsReceiverCurrent());
    // Pressed in one go, well inside the sequence's half second between keys.
    for (unsigned long keysym : {XK_Up, XK_Up, XK_Down, XK_Down, XK_Left, XK_Right, XK_Left, XK_Right, XK_Return})
    {
        m_host->OnKey(keysym, 0, true, keysym == XK_Return ? "\r" : "");
        m_host->OnKey(keysym, 0, false, "");
    }
    EXPECT_TRUE(panel->IsActive());
    ASSERT_TRUE(StepUntil([&] { return panel->IsFullyOpen(); }));
    EXPECT_EQ(std::string("a"), view->GetValue().GetData());
    m_host->OnKey(XK_F3, 0, true, "");
    m_host->OnKey(XK_F3, 0, false, "");
    EXPECT_FALSE(panel->IsActive());
}

// Input is taken in the order it came, whatever frame handles it: a click and
// then F3, both before the next frame (as the window's events of one read
// come), click what lay under the pointer when the click was made. With the
// panel closed that is the page button "Buttons", not the panel that F3
// opens; with the panel open it is the panel's first item (the frame
// statistics, off or on), which the closing panel still takes.
TEST_F(SampleScreens, AClickJustBeforeF3IsTakenWhereItWasMade)
{
    ASSERT_TRUE(Settle("MainScreen"));
    CVUDevPanel* panel = m_app->GetDevPanel();
    ASSERT_NE(nullptr, panel);
    const auto clickThenF3 = [&](int x, int y) {
        m_host->OnPointer(VU_ACTION_DOWN, x, y, 0);
        m_host->OnPointer(VU_ACTION_UP, x, y, 0);
        m_host->OnKey(XK_F3, 0, true, "");
        m_host->OnKey(XK_F3, 0, false, "");
    };

    clickThenF3(kButtonsX, kButtonsY);
    EXPECT_TRUE(panel->IsActive());
    ASSERT_TRUE(Settle("ButtonScreen")) << "the click on \"Buttons\" was lost";
    EXPECT_TRUE(panel->IsActive()) << "the click reached the panel";
    ASSERT_TRUE(StepUntil([&] { return panel->IsFullyOpen(); }));

    CVUSceneView* item = panel->GetPanelItem(0);
    ASSERT_NE(nullptr, item);
    const CVUAABB box = VuTestScreenBox(item->GetNode(CVUString("Btn-PanelItem")));
    const bool showsStatistics = m_app->GetShowFPS();
    clickThenF3(static_cast<int>((box.GetTopLeft().x + box.GetBottomRight().x) / 2.0f),
                static_cast<int>((box.GetTopLeft().y + box.GetBottomRight().y) / 2.0f));
    EXPECT_FALSE(panel->IsActive());
    ASSERT_TRUE(StepUntil([&] { return !panel->IsVisible(); }));
    EXPECT_NE(showsStatistics, m_app->GetShowFPS()) << "the click on the panel's item was lost";
    EXPECT_TRUE(m_app->GetSceneManager()->IsSceneStaged("ButtonScreen"));
    EXPECT_FALSE(Manager().IsTransitionActive());
}
