#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ListViewTestSupport.h"
#include "event/VuKeyEvent.h"
#include "event/VuTrackpadEvent.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextLayout.h"
#include "input/VuScrollController.h"
#include "scenetree/VuFocusState.h"
#include "scenetree/VuTextSceneNode.h"
#include "support/VuTestFonts.h"
#include "support/VuTestLogCapture.h"
#include "view/VuScrollingTextView.h"

namespace
{
typedef CVUTextSceneNode::VU_TEXT_STYLE_DEF Style;
typedef CVUTextSceneNode::TextStyleList Styles;

Style StyleTo(VU_UINT32 index, int size)
{
    Style style;
    style.fontSize = size;
    style.lastCodepointIndex = index;
    return style;
}

// A style list in short form: (font size, index) pairs.
std::vector<std::pair<int, long long> > Short(const Styles& styles)
{
    std::vector<std::pair<int, long long> > out;
    for (const Style& s : styles)
    {
        out.push_back({s.fontSize, s.lastCodepointIndex == 0xFFFFFFFFu ? -1 : static_cast<long long>(s.lastCodepointIndex)});
    }
    return out;
}

TEST(ScrollingTextStyles, GetStylesForRangeCutsTheStylesOfOneLine)
{
    // Sizes 10 over [0, 4), 20 over [4, 9), 30 to the end.
    const Styles styles = {StyleTo(4, 10), StyleTo(9, 20), StyleTo(0xFFFFFFFFu, 30)};
    const struct
    {
        VU_UINT32 start;
        VU_UINT32 length;
        std::vector<std::pair<int, long long> > expected;
    } rows[] = {
        {0, 3, {{10, -1}}},                       // inside the first style
        {0, 6, {{10, 4}, {20, -1}}},              // across a boundary
        {4, 3, {{10, 0}, {20, -1}}},              // a style ending where the line begins: index 0
        {5, 2, {{20, -1}}},
        {9, 0, {{20, 0}, {30, -1}}},              // an empty line at a boundary
        {10, 5, {{30, -1}}},
        {2, 20, {{10, 2}, {20, 7}, {30, -1}}},    // every style, the last to the end
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "start " << row.start << " length " << row.length);
        EXPECT_EQ(row.expected, Short(GetStylesForRange(styles, row.start, row.length)));
    }
    EXPECT_TRUE(GetStylesForRange(Styles(), 0, 5).empty());
}
}  // namespace

namespace
{
// A 300 x 200 scrolling text view (with a "FocusIn" marker unless told
// otherwise) whose lines come from "Line", a 300 x 20 template with a
// DejaVuSans 12 "Placeholder-Text" layer.
class ScrollingText : public listtest::ListFixture
{
protected:
    ScrollingText()
    {
        CVUFramework::GetInstance()->GetTextEngine()->AddFont(FontPath("DejaVuSans.ttf").c_str(), "DejaVuSans");
        aefilter::AELayout line = viewtest::Composition("Line", 300, 20);
        aefilter::AELayer* text = viewtest::AddPlacedLayer(&line, "Placeholder-Text", 2, 0, 10, 14);
        viewtest::MakeText(text, "DejaVuSans", "x");
        env.WriteLayout("Line", line);
        // A box text without sample text, as the developer panel's lines are.
        aefilter::AELayout box = viewtest::Composition("BoxLine", 300, 20);
        aefilter::AETextInfo* info =
            viewtest::MakeText(viewtest::AddPlacedLayer(&box, "Placeholder-Text", 2, 0, 0, 0), "DejaVuSans", "");
        info->set_ispointtext(false);
        info->set_boundswidth(300);
        info->set_boundsheight(20);
        env.WriteLayout("BoxLine", box);
        // The developer panel's lines: a box text that wraps.
        aefilter::AELayout wrap = viewtest::Composition("WrapLine", 300, 20);
        info = viewtest::MakeText(viewtest::AddPlacedLayer(&wrap, "Placeholder-Text", 2, 0, 0, 0), "DejaVuSans", "");
        info->set_ispointtext(false);
        info->set_multiline(true);
        info->set_boundswidth(300);
        info->set_boundsheight(20);
        env.WriteLayout("WrapLine", wrap);
        env.Publish();
    }

    std::unique_ptr<CVUScrollingTextView> View(bool focusIn = true, const char* itemTemplate = "Line")
    {
        aefilter::AETimeline timeline;
        viewtest::AddFloatTrack(&timeline, aefilter::OPACITY, 9, "Glow", {{0, 0}, {1, 1}});
        if (focusIn) viewtest::AddMarker(&timeline, "FocusIn", 0, 1, 21);
        std::unique_ptr<CVUScrollingTextView> view = Build<CVUScrollingTextView>(
            Template("Console" + std::to_string(++m_views), viewtest::Composition("Console", 300, 200), &timeline));
        view->SetName(CVUString("Console"));
        root = AddNode(view.get(), "ListRoot");
        EXPECT_TRUE(view->Init());
        if (itemTemplate != nullptr)
        {
            EXPECT_TRUE(view->SetListItemTemplateName(CVUString(itemTemplate)));
        }
        return view;
    }

    static std::string Line(CVUScrollingTextView* view, int index)
    {
        CVUListItem* item = view->GetListItem(index);
        if (item == nullptr || item->GetView() == nullptr) return "<no view>";
        CVUTextSceneNode* text = item->GetView()->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Text"));
        return text == nullptr ? "<no text>" : text->GetText().GetData();
    }

    static int Views(CVUScrollingTextView* view)
    {
        int count = 0;
        for (VU_UINT32 i = 0; i < view->GetListItemCount(); ++i)
            count += view->GetListItem(static_cast<VU_INT32>(i))->GetView() != nullptr;
        return count;
    }

    // A line of 40 words, which wraps to several rows in a 300 wide box.
    static std::string LongLine()
    {
        std::string line;
        for (int i = 0; i < 40; ++i) line += "word" + std::to_string(i) + " ";
        return line;
    }

    // The line's view lays out every row of the line inside its text box,
    // and is as tall as the line.
    static void ExpectAllRowsInItsView(CVUListItem* item)
    {
        ASSERT_NE(nullptr, item->GetView());
        EXPECT_FLOAT_EQ(item->GetHeight(), item->GetView()->GetSize().y);
        CVUTextSceneNode* text = item->GetView()->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Text"));
        ASSERT_NE(nullptr, text);
        EXPECT_GE(static_cast<float>(text->GetBoxHeight()), item->GetHeight());
        const CVUSharedPtr<const CVUTextLayout>& layout = text->GetTextLayout(text->CreateTextRenderInfo());
        ASSERT_TRUE(layout);
        EXPECT_GT(layout->GetLineCount(), 4u);
        EXPECT_NEAR(item->GetHeight(), text->CalculateGlyphBox().height, 0.5f) << "its view draws every row";
    }

    static std::string Lines(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) text += (i == 0 ? "" : "\n") + std::string("line ") + std::to_string(i);
        return text;
    }

    static bool Key(CVUScrollingTextView* view, VU_KEY_CODE code)
    {
        CVUKeyEvent event(VU_KEY_DOWN);
        event.SetKeyCode(code);
        event.SetPhase(VU_EVENT_PHASE_AT_TARGET);
        return view->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }

    bool Trackpad(CVUScrollingTextView* view, VU_EVENT_TYPE type, float x, float y)
    {
        CVUTrackpadEvent event(type);
        event.SetPosition(glm::vec2(x, y));
        event.SetPhase(VU_EVENT_PHASE_AT_TARGET);
        m_time += 16;
        event.SetTimestamp(m_time);
        return view->HandleEvent(CVUSharedPtr<CVUEventDispatcher>(), &event);
    }

    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i) Frame(16);
    }

    VU_UINT64 m_time = 1000;
    int m_views = 0;
};

TEST_F(ScrollingText, EveryLineIsAnItemAndAnEmptyLineIsOneSpace)
{
    std::unique_ptr<CVUScrollingTextView> view = View();
    view->SetText(CVUString("a\n\nb"));
    ASSERT_EQ(3u, view->GetListItemCount());
    EXPECT_EQ("a", Line(view.get(), 0));
    EXPECT_EQ(" ", Line(view.get(), 1));
    EXPECT_EQ("b", Line(view.get(), 2));
    EXPECT_EQ("a\n\nb", std::string(view->GetText().GetData()));
    EXPECT_EQ("a\n\nb", std::string(view->GetMarkedUpText().GetData()));

    // Measured when streamed in: each line as tall as its glyphs, stacked.
    const float height = view->GetListItem(0)->GetHeight();
    EXPECT_GT(height, 5.0f);
    EXPECT_LT(height, 20.0f);
    EXPECT_FLOAT_EQ(view->GetListItem(0)->GetPositionY() + height, view->GetListItem(1)->GetPositionY());

    view->SetText(CVUString("x\ny\n"));
    ASSERT_EQ(3u, view->GetListItemCount());
    EXPECT_EQ(" ", Line(view.get(), 2));
    view->SetText(CVUString(""));
    ASSERT_EQ(1u, view->GetListItemCount());
    EXPECT_EQ(" ", Line(view.get(), 0));
}

// A line is as tall as its own text laid out, not as the template's sample
// text (or 0 for a template without one); the first line, at the top, is
// visible as soon as the text is set.
TEST_F(ScrollingText, LinesAreAsTallAsTheirOwnTextWhateverTheTemplateHolds)
{
    for (const char* itemTemplate : {"Line", "BoxLine"})
    {
        SCOPED_TRACE(itemTemplate);
        std::unique_ptr<CVUScrollingTextView> view = View(true, itemTemplate);
        view->SetMarkedUpText(CVUString("small\n\\{font-size:36}big\\{end}\nsmall"), nullptr, nullptr);
        ASSERT_EQ(3u, view->GetListItemCount());
        const float small = view->GetListItem(0)->GetHeight();
        const float big = view->GetListItem(1)->GetHeight();
        EXPECT_GT(small, 10.0f);
        EXPECT_LT(small, 20.0f);
        EXPECT_NEAR(3.0f * small, big, 3.0f) << "36 points against 12";
        EXPECT_FLOAT_EQ(small, view->GetListItem(2)->GetHeight());
        EXPECT_FLOAT_EQ(small, view->GetListItem(1)->GetPositionY());
        EXPECT_FLOAT_EQ(small + big, view->GetListItem(2)->GetPositionY());
        EXPECT_FLOAT_EQ(2.0f * small + big, view->GetContentSize());
        for (VU_INT32 i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            CVUListItem* item = view->GetListItem(i);
            EXPECT_TRUE(item->IsVisible());
            ASSERT_NE(nullptr, item->GetView());
            EXPECT_TRUE(item->GetView()->IsVisible());
        }
    }
}

// A line's view is as tall as the line, whatever height its template has, so
// that the views stand one below the other as the list places them. A line
// whose rows reach past its template's text box (20 high here) is measured
// with a taller box and keeps every row, in its view too.
TEST_F(ScrollingText, ALinesViewIsAsTallAsTheLineAndItsBoxHoldsAllItsRows)
{
    std::unique_ptr<CVUScrollingTextView> view = View(true, "WrapLine");
    view->SetText(CVUString(("short\n" + LongLine() + "\nshort").c_str()));
    ASSERT_EQ(3u, view->GetListItemCount());
    const float row = view->GetListItem(0)->GetHeight();
    EXPECT_GT(row, 10.0f);
    EXPECT_LT(row, 20.0f);
    CVUListItem* wrapped = view->GetListItem(1);
    EXPECT_GT(wrapped->GetHeight(), 4.0f * row) << "every row of the wrapped line counts";
    EXPECT_FLOAT_EQ(row + wrapped->GetHeight(), view->GetListItem(2)->GetPositionY());
    for (VU_INT32 i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        CVUListItem* item = view->GetListItem(i);
        ASSERT_NE(nullptr, item->GetView());
        EXPECT_FLOAT_EQ(item->GetHeight(), item->GetView()->GetSize().y);
    }
    ExpectAllRowsInItsView(wrapped);
}

// A line whose rows needed a taller box than its template's keeps that box
// for the views built for it later: streamed out (its view deleted) and back
// in, its new view, which does not measure the line again, still lays out
// every row.
TEST_F(ScrollingText, ALineStreamedOutAndBackInKeepsAllItsRows)
{
    std::unique_ptr<CVUScrollingTextView> view = View(true, "WrapLine");
    view->SetText(CVUString((LongLine() + "\n" + Lines(300)).c_str()));
    CVUListItem* wrapped = view->GetListItem(0);
    ASSERT_NO_FATAL_FAILURE(ExpectAllRowsInItsView(wrapped));
    const float height = wrapped->GetHeight();

    // Towards the end (which moves on as the lines met measure themselves):
    // the line streams out.
    for (int i = 0; i < 20 && wrapped->GetView() != nullptr; ++i)
    {
        view->SetCurrentPercentage(1.0f, 0, nullptr);
        Run(2);
    }
    ASSERT_EQ(nullptr, wrapped->GetView()) << "still streamed in at the end";

    // Back to the top: it streams in with a new view.
    view->SetCurrentPercentage(0.0f, 0, nullptr);
    Run(2);
    ASSERT_NE(nullptr, wrapped->GetView());
    EXPECT_FLOAT_EQ(height, wrapped->GetHeight());
    ExpectAllRowsInItsView(wrapped);
}

// The streamer tests a line that it has not measured yet with its measured
// height: the line measures itself first. A line far down a long text, not
// streamed in yet, asked with its top at the view's top edge, is measured
// and found in view.
TEST_F(ScrollingText, ALineIsMeasuredBeforeTheStreamerFirstTestsIt)
{
    std::unique_ptr<CVUScrollingTextView> view = View();
    view->SetText(CVUString(Lines(2000).c_str()));
    CVUListItem* far = view->GetListItem(1999);
    ASSERT_EQ(nullptr, far->GetView());
    ASSERT_FLOAT_EQ(0.0f, far->GetHeight());
    bool visible = false, streamed = false, loaded = false;
    far->IsInRange(-far->GetPositionY(), view->GetSize().y, visible, streamed, loaded);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(streamed);
    EXPECT_TRUE(visible) << "tested at a height of 0";
    EXPECT_FLOAT_EQ(view->GetListItem(0)->GetHeight(), far->GetHeight());
}

TEST_F(ScrollingText, MarkupStylesAreCutPerLine)
{
    std::unique_ptr<CVUScrollingTextView> view = View();
    const CVUString markup("a\\{font-size:20}b\nc\\{end}d");
    view->SetMarkedUpText(markup, nullptr, nullptr);
    ASSERT_EQ(2u, view->GetListItemCount());
    EXPECT_EQ("ab\ncd", std::string(view->GetText().GetData()));
    EXPECT_EQ(markup, view->GetMarkedUpText());
    EXPECT_EQ("ab", Line(view.get(), 0));
    EXPECT_EQ("cd", Line(view.get(), 1));
    CVUTextSceneNode* first = view->GetListItem(0)->GetView()->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Text"));
    CVUTextSceneNode* second = view->GetListItem(1)->GetView()->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Text"));
    EXPECT_EQ(12, first->GetFontSize(0));
    EXPECT_EQ(20, first->GetFontSize(1));
    EXPECT_EQ(20, second->GetFontSize(0));
    EXPECT_EQ(12, second->GetFontSize(1));

    // Plain text afterwards forgets the markup.
    view->SetText(CVUString("plain"));
    EXPECT_EQ("plain", std::string(view->GetMarkedUpText().GetData()));

    CVUTestLogCapture log;
    view->SetMarkedUpText(CVUString("a\\{end}b"), nullptr, nullptr);
    bool warned = false;
    for (const CVUTestLogCapture::Line& line : log.Lines())
        warned = warned || (line.tag == "ScrollingTextView" && line.severity == VU_LOG_SEVERITY_WARNING);
    EXPECT_TRUE(warned);
    EXPECT_EQ("ab", Line(view.get(), 0));
}

TEST_F(ScrollingText, TemplateNamesAreCheckedAndAReplacementClearsTheText)
{
    std::unique_ptr<CVUScrollingTextView> view = View(true, nullptr);
    CVUTestLogCapture log;
    EXPECT_FALSE(view->SetListItemTemplateName(CVUString("NoSuchLine")));
    bool missing = false;
    for (const CVUTestLogCapture::Line& line : log.Lines())
        missing = missing || (line.tag == "ScrollingTextView" && line.severity == VU_LOG_SEVERITY_ERROR &&
                              line.text == "Could not locate list item view template: NoSuchLine");
    EXPECT_TRUE(missing);

    ASSERT_TRUE(view->SetListItemTemplateName(CVUString("Line")));
    view->SetText(CVUString("one\ntwo"));
    log.Clear();
    ASSERT_TRUE(view->SetListItemTemplateName(CVUString("Line")));
    EXPECT_EQ(0u, view->GetListItemCount());
    std::vector<std::string> warnings;
    for (const CVUTestLogCapture::Line& line : log.Lines())
        if (line.tag == "ScrollingTextView" && line.severity == VU_LOG_SEVERITY_WARNING) warnings.push_back(line.text);
    EXPECT_EQ(std::vector<std::string>({"A list item template has already been assigned to this scrolling text view. "
                                        "Any existing text will be cleared and the provided item template will be "
                                        "used instead."}),
              warnings);
}

using ScrollingTextDeathTest = ScrollingText;

TEST_F(ScrollingTextDeathTest, SetTextWithoutATemplateStopsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::unique_ptr<CVUScrollingTextView> view = View(true, nullptr);
            view->SetText(CVUString("x"));
        },
        "Assertion failed: The SetListItemTemplateName\\(\\) function must be called with a valid template name "
        "prior to calling SetText\\(\\).");
}

// Only the lines in the streamed window build views; a new width measures
// every line again and lays the list out again.
TEST_F(ScrollingText, OnlyStreamedLinesHaveViewsAndAWidthChangeMeasuresAgain)
{
    std::unique_ptr<CVUScrollingTextView> view = View();
    view->SetText(CVUString(Lines(10000).c_str()));
    ASSERT_EQ(10000u, view->GetListItemCount());
    const int views = Views(view.get());
    EXPECT_GT(views, 10);
    EXPECT_LT(views, 60);
    EXPECT_EQ(nullptr, view->GetListItem(9999)->GetView());

    std::unique_ptr<CVUScrollingTextView> small = View();
    small->SetText(CVUString(Lines(5).c_str()));
    const float before = small->GetListItem(0)->GetHeight();
    small->SetSize(glm::vec3(600, 200, 0), true);
    for (VU_UINT32 i = 0; i < 5; ++i)
    {
        CVUListItem* item = small->GetListItem(static_cast<VU_INT32>(i));
        EXPECT_FLOAT_EQ(600.0f, item->GetWidth()) << i;
        EXPECT_FLOAT_EQ(before, item->GetHeight()) << i;
        ASSERT_NE(nullptr, item->GetView());
        EXPECT_FLOAT_EQ(600.0f, item->GetView()->GetSize().x) << i;
        EXPECT_FLOAT_EQ(before * static_cast<float>(i), item->GetPositionY()) << i;
    }
    CVUTextSceneNode* text =
        small->GetListItem(0)->GetView()->GetNode<CVUTextSceneNode>(CVUString("Placeholder-Text"));
    // The template's point text stays a point text of the new width: its line
    // still lays out (a box of its 0 height would lay out nothing, and draw
    // nothing).
    EXPECT_TRUE(text->IsPointType());
    const CVUSharedPtr<const CVUTextLayout>& layout = text->GetTextLayout(text->CreateTextRenderInfo());
    ASSERT_TRUE(layout);
    EXPECT_EQ(1u, layout->GetLineCount());
    const int boxWidth = text->GetBoxWidth();
    small->SetSize(glm::vec3(700, 200, 0), true);
    EXPECT_EQ(boxWidth + 100, text->GetBoxWidth()) << "the text box keeps the template's margins";
}

TEST_F(ScrollingText, UpAndDownKeysScrollUntilAnEnd)
{
    std::unique_ptr<CVUScrollingTextView> view = View();
    view->SetText(CVUString(Lines(60).c_str()));
    EXPECT_TRUE(view->IsFocusable());
    EXPECT_FALSE(Key(view.get(), VU_KEY_UP_ARROW)) << "at the top: left to the list view";
    EXPECT_TRUE(Key(view.get(), VU_KEY_DOWN_ARROW));
    Run(10);
    const float afterOne = view->GetCurrentPercentage();
    EXPECT_GT(afterOne, 0.0f);
    const float contentScroll = view->GetContentSize() - 200.0f;
    EXPECT_NEAR(0.4f * 200.0f / contentScroll, afterOne, 1e-3f);
    EXPECT_TRUE(Key(view.get(), VU_KEY_UP_ARROW));
    Run(10);
    EXPECT_NEAR(0.0f, view->GetCurrentPercentage(), 1e-4f);

    // Lines measure themselves as they stream in, so the end moves until every
    // line has been seen.
    for (int i = 0; i < 20 && view->GetCurrentPercentage() != 1.0f; ++i) view->SetCurrentPercentage(1.0f, 0, nullptr);
    EXPECT_FALSE(Key(view.get(), VU_KEY_DOWN_ARROW)) << "at the bottom: left to the list view";
    EXPECT_FALSE(Key(view.get(), VU_KEY_LEFT_ARROW));
}

TEST_F(ScrollingText, WithoutFocusInKeysAndTrackpadAreIgnored)
{
    std::unique_ptr<CVUScrollingTextView> view = View(false);
    view->SetText(CVUString(Lines(60).c_str()));
    EXPECT_FALSE(view->IsFocusable());
    EXPECT_FALSE(Key(view.get(), VU_KEY_DOWN_ARROW));
    EXPECT_FALSE(Trackpad(view.get(), VU_TRACKPAD_DOWN, 0, 0));
    Run(10);
    EXPECT_EQ(0.0f, view->GetCurrentPercentage());
}

TEST_F(ScrollingText, TrackpadDrivesTheScrollInvertedAndHandsOnAPullPastAnEnd)
{
    std::unique_ptr<CVUScrollingTextView> view = View();
    view->SetText(CVUString(Lines(60).c_str()));
    // A pull downwards at the top ends the gesture and leaves the event.
    EXPECT_TRUE(Trackpad(view.get(), VU_TRACKPAD_DOWN, 0, 0));
    EXPECT_FALSE(Trackpad(view.get(), VU_TRACKPAD_MOVE, 0, -0.5f));
    EXPECT_FALSE(Trackpad(view.get(), VU_TRACKPAD_MOVE, 0, 0.05f)) << "the gesture has ended";
    EXPECT_EQ(0.0f, view->GetCurrentPercentage());

    // Upwards travel scrolls forward.
    EXPECT_TRUE(Trackpad(view.get(), VU_TRACKPAD_DOWN, 0, 0));
    EXPECT_TRUE(Trackpad(view.get(), VU_TRACKPAD_MOVE, 0, 0.01f));
    EXPECT_TRUE(Trackpad(view.get(), VU_TRACKPAD_MOVE, 0, 0.03f));
    EXPECT_GT(view->GetCurrentPercentage(), 0.0f);
    const float moved = view->GetCurrentPercentage();
    EXPECT_FALSE(Trackpad(view.get(), VU_TRACKPAD_MOVE, 0.5f, 0.05f)) << "a sideways swipe is not scrolling";
    EXPECT_NEAR(moved, view->GetCurrentPercentage(), 1e-6f);
    EXPECT_TRUE(Trackpad(view.get(), VU_TRACKPAD_UP, 0, 0.03f));
}
}  // namespace
