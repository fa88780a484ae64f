/*
 * Exercises a text node from its setters through to geometry. Text, markup, fonts and styles go
 * in, CreateTextRenderInfo turns them into a layout request scaled to the surface, and the engine
 * answers with a layout that nodes with equal requests share. Regeneration is lazy: a change marks
 * the text dirty, and an update of a visible node, or a measuring call such as
 * CalculateTightTextRect, brings the layout up to date. The tests follow this path by watching the
 * dirty flags, m_prepareCount, layout pointers and the engine's count of cached layouts. Measuring
 * and applying a box size, and the clipping box, are covered as well.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextTestNode.h"
#include "graphics/VuTextLayoutLine.h"
#include "graphics/VuTextLayout.h"
#include "layout/VuLayoutConfig.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "support/VuTestFonts.h"
#include "support/VuTestLogCapture.h"
#include "utility/VuAABB.h"
#include "utility/VuVuroMarkupParser.h"

namespace
{
// Used both as a count reaching to the end of the text and as the end index of the last style.
const VU_UINT32 TO_END = 0xFFFFFFFFu;

// A text node below a plain root, in a framework whose text engine has the
// DejaVu Sans fonts.
class TextNode : public ::testing::Test
{
protected:
    // The node starts with empty text and no assigned font, so it takes no entry in the engine's
    // layout cache when labels are counted.
    TextNode() : m_node(new CTestTextNode())
    {
        m_node->SetName("label");
        m_root.AddChild(m_node);
    }

    // A visible label of 20-unit DejaVu Sans.
    CTestTextNode* AddLabel(CVUSceneNode* parent, const char* text)
    {
        // Nothing is laid out here. The label gets its layout at the next update of its tree or at
        // the first call that needs geometry.
        CTestTextNode* node = new CTestTextNode();
        node->SetFontID(m_text.GetRegularFont(), 0, TO_END);
        node->SetFontSize(20, 0, TO_END);
        node->SetText(text);
        parent->AddChild(node);
        return node;
    }

    // Converting to std::string makes the assertions compare and print contents.
    static std::string Text(const CVUString& text) { return std::string(text.GetData()); }

    // Declared before the root because members are destroyed in reverse order: the engine must
    // outlive the nodes, which give up their cached layouts when they are deleted.
    CVUTestTextFramework m_text;
    CVUSceneNode m_root;
    CTestTextNode* m_node;
};

// ---- Text, switches, markup and fonts ---------------------------------------------

TEST_F(TextNode, LineBreakMakesPointTextMultilineButNotBoxText)
{
    // Point text derives the multiline switch from the text on every SetText, so either line break
    // character turns it on and text without one turns it off again. In box text the switch
    // belongs to the caller and SetText leaves it alone.
    m_node->SetText("one\ntwo");
    EXPECT_TRUE(m_node->GetMultiline());
    m_node->SetText("one\rtwo");
    EXPECT_TRUE(m_node->GetMultiline());
    m_node->SetText("one");
    EXPECT_FALSE(m_node->GetMultiline());
    EXPECT_EQ(3u, m_node->GetLength());

    m_node->SetBoxTypeOn(100, 40);
    m_node->SetText("one\ntwo");
    EXPECT_FALSE(m_node->GetMultiline());
    m_node->SetMultiline(true);
    m_node->SetText("one");
    EXPECT_TRUE(m_node->GetMultiline());
}

TEST_F(TextNode, SetTextForgetsTheMarkedUpText)
{
    // The tag splits the styles at code point 1: "a" keeps the first style and "b" starts a red
    // one.
    m_node->SetMarkedUpText("a\\{color:red}b", nullptr, nullptr);
    EXPECT_EQ("ab", Text(m_node->GetText()));
    EXPECT_EQ("a\\{color:red}b", Text(m_node->GetMarkedUpText()));
    EXPECT_EQ(2u, m_node->GetTextStyles().size());

    // The marked-up text now mirrors the plain text, but the styles made by the markup stay in
    // place.
    m_node->SetText("plain");
    EXPECT_EQ("plain", Text(m_node->GetMarkedUpText()));
    EXPECT_EQ(2u, m_node->GetTextStyles().size());
}

TEST_F(TextNode, MarkedUpTextWithoutMarkupResetsTheStyles)
{
    // Gives three ranges: size 7 up to 2, size 9 up to 5 and size 1 after that. Text without tags
    // collapses them to the first, so code point 6 changes from size 1 to size 7.
    m_node->SetFontSize(7, 0, 2);
    m_node->SetFontSize(9, 2, 3);

    m_node->SetMarkedUpText("no tags", nullptr, nullptr);

    EXPECT_EQ("no tags", Text(m_node->GetText()));
    ASSERT_EQ(1u, m_node->GetTextStyles().size());
    EXPECT_EQ(7, m_node->GetFontSize(6));
    EXPECT_EQ(TO_END, m_node->GetTextStyles()[0].lastCodepointIndex);
}

TEST_F(TextNode, MarkedUpTextStartsFromTheFirstStyleAndWarnsOfErrors)
{
    m_node->SetFontSize(30, 0, TO_END);
    CVUTestLogCapture log;

    // The first end tag closes the colour and the second has nothing left to close. The second
    // starts at byte 20: one byte for "a", twelve for the colour tag, one for "b" and six for the
    // first end tag. Parsing carries on past the error, so "c" is still in the text.
    m_node->SetMarkedUpText("a\\{color:red}b\\{end}\\{end}c", nullptr, nullptr);

    EXPECT_EQ("abc", Text(m_node->GetText()));
    ASSERT_EQ(3u, m_node->GetTextStyles().size());
    EXPECT_EQ(30, m_node->GetFontSize(1));
    EXPECT_EQ(CVUColor::GetColorByName("red", nullptr), m_node->GetFontColor(1));
    EXPECT_EQ(1, log.Count("One or more errors were encountered while parsing marked-up text. The assigned text "
                           "and styles may not be what is expected."));
    EXPECT_EQ(1, log.Count("Unbalanced tags found in marked-up text at byte position 20"));
}

TEST_F(TextNode, GivenParserIsUsedEvenWithoutMarkup)
{
    // Produces text and a font size that the built-in parser would not give for a string without
    // tags, which shows that the shortcut for plain text is not taken when a parser is passed in.
    class CUpperParser : public CVUTextMarkupParser
    {
    public:
        bool ParseMarkup(const CVUString& text, const CVUTextSceneNode::VU_TEXT_STYLE_DEF& style,
                         const CVUCustomMarkupTagsProvider*, bool, CVUString* plain,
                         CVUTextSceneNode::TextStyleList* styles) const override
        {
            *plain = text.ToUpper();
            // The incoming style is the node's first one; the list handed back replaces the node's
            // styles.
            styles->assign(1, style);
            styles->front().fontSize = 44;
            return true;
        }
    } parser;

    m_node->SetMarkedUpText("abc", &parser, nullptr);

    EXPECT_EQ("ABC", Text(m_node->GetText()));
    EXPECT_EQ("abc", Text(m_node->GetMarkedUpText()));
    EXPECT_EQ(44, m_node->GetFontSize(0));
}

TEST_F(TextNode, SetFontMatchesFamilyAndStyleExactly)
{
    CVUTestLogCapture log;
    // Covers code points 0 to 2, so index 3 still has the unassigned font id -1 and an empty
    // family name.
    EXPECT_TRUE(m_node->SetFont("DejaVu Sans", "Bold", 0, 3));
    EXPECT_EQ(m_text.GetBoldFont(), m_node->GetFontID(2));
    EXPECT_EQ(-1, m_node->GetFontID(3));
    EXPECT_EQ("DejaVu Sans", Text(m_node->GetFontFamily(0)));
    EXPECT_EQ("Bold", Text(m_node->GetFontStyle(0)));
    EXPECT_EQ("", Text(m_node->GetFontFamily(3)));

    // Names are compared with case, so "bold" does not find "Bold". A failed lookup returns before
    // the list is split at 5, hence still two styles, and reports through its return value without
    // logging.
    EXPECT_FALSE(m_node->SetFont("DejaVu Sans", "bold", 5, 1));
    EXPECT_FALSE(m_node->SetFont("DejaVu Serif", "Bold", 5, 1));
    EXPECT_EQ(2u, m_node->GetTextStyles().size());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TextNode, SetFontFamilyKeepsEachStyleName)
{
    // The font must be registered before the family change, which looks it up by family name and
    // by the style name of the font in use.
    const VU_UID monoBold = m_text.GetEngine()->AddFont(FontPath("DejaVuSansMono-Bold.ttf").c_str());
    m_node->SetFontID(m_text.GetBoldFont(), 0, TO_END);

    // The range [2,5) lies within a single bold style, so it is split in two places and the middle
    // part moves to the bold font of the new family.
    EXPECT_TRUE(m_node->SetFontFamily("DejaVu Sans Mono", 2, 3));

    ASSERT_EQ(3u, m_node->GetTextStyles().size());
    EXPECT_EQ(m_text.GetBoldFont(), m_node->GetFontID(1));
    EXPECT_EQ(monoBold, m_node->GetFontID(2));
    EXPECT_EQ(monoBold, m_node->GetFontID(4));
    EXPECT_EQ(m_text.GetBoldFont(), m_node->GetFontID(5));
}

TEST_F(TextNode, SetFontFamilyFailsWhenTheFamilyLacksAStyle)
{
    m_text.GetEngine()->AddFont(FontPath("DejaVuSansMono-Bold.ttf").c_str());
    // The range changed below, [2,7), covers bold up to 4 and regular from there on. The new
    // family has a match for "Bold" but none for the regular font's style name, "Book".
    m_node->SetFontID(m_text.GetBoldFont(), 0, 4);
    m_node->SetFontID(m_text.GetRegularFont(), 4, TO_END);
    const CVUTextSceneNode::TextStyleList before = m_node->GetTextStyles();
    CVUTestLogCapture log;

    EXPECT_FALSE(m_node->SetFontFamily("DejaVu Sans Mono", 2, 5));

    // One missing match rejects the whole call: the bold part is not switched either, and no
    // boundary is added at 2 or 7.
    EXPECT_EQ(before, m_node->GetTextStyles());
    EXPECT_EQ(std::vector<std::string>{"Cannot find font with font family name 'DejaVu Sans Mono' and font style "
                                       "'Book'. The text styles will be left unmodified."},
              log.Texts(VU_LOG_SEVERITY_ERROR));
}

TEST_F(TextNode, SetFontStyleKeepsTheFamily)
{
    m_node->SetFontID(m_text.GetRegularFont(), 0, TO_END);
    CVUTestLogCapture log;

    EXPECT_TRUE(m_node->SetFontStyle("Bold", 1, 1));
    EXPECT_EQ(m_text.GetRegularFont(), m_node->GetFontID(0));
    EXPECT_EQ(m_text.GetBoldFont(), m_node->GetFontID(1));
    EXPECT_EQ(m_text.GetRegularFont(), m_node->GetFontID(2));

    // The failed change spans all three styles and leaves both their number and their fonts as
    // they were.
    EXPECT_FALSE(m_node->SetFontStyle("Oblique", 0, TO_END));
    EXPECT_EQ(3u, m_node->GetTextStyles().size());
    EXPECT_EQ(std::vector<std::string>{"Cannot find font with font family name 'DejaVu Sans' and font style "
                                       "'Oblique'. The text styles will be left unmodified."},
              log.Texts(VU_LOG_SEVERITY_ERROR));
}

TEST_F(TextNode, SetFontStyleNeedsARegisteredFont)
{
    CVUTestLogCapture log;
    // There are two ways to have no family to search in: no font assigned at all, and then id 99,
    // which the engine does not know. Both errors name index 4, the start of the range, and
    // neither call splits the list.
    EXPECT_FALSE(m_node->SetFontStyle("Bold", 4, 2));
    m_node->SetFontID(99, 0, TO_END);
    EXPECT_FALSE(m_node->SetFontStyle("Bold", 4, 2));

    EXPECT_EQ(1u, m_node->GetTextStyles().size());
    EXPECT_EQ((std::vector<std::string>{"Cannot set font style at codepoint index 4 because the currently-assigned "
                                        "text style has no assigned font.",
                                        "Cannot set font style at codepoint index 4 because the currently-assigned "
                                        "font that that index does not exist."}),
              log.Texts(VU_LOG_SEVERITY_ERROR));
}

TEST_F(TextNode, AllCapsUpperCasesItsRangesOfTheRequestText)
{
    m_node->SetText("abcdef");
    // Two adjoining ranges, [0,2) and [2,4), stay separate styles, so the upper-casing has to
    // handle several ranges and not just the first.
    m_node->SetAllCaps(true, 0, 2);
    m_node->SetAllCaps(true, 2, 2);
    ASSERT_EQ(3u, m_node->GetTextStyles().size());

    // Capitals are applied to the text of the request; the node's own text keeps its case, so
    // switching the style off brings the original letters back.
    EXPECT_EQ("ABCDef", Text(m_node->CreateTextRenderInfo().text));
    EXPECT_EQ("abcdef", Text(m_node->GetText()));
    EXPECT_TRUE(CVUTextSceneNode::HasAllCaps(m_node->GetTextDef()));

    m_node->SetAllCaps(true, 4, TO_END);
    EXPECT_EQ("ABCDEF", Text(m_node->CreateTextRenderInfo().text));
    m_node->SetAllCaps(false, 0, TO_END);
    EXPECT_EQ("abcdef", Text(m_node->CreateTextRenderInfo().text));
    EXPECT_FALSE(CVUTextSceneNode::HasAllCaps(m_node->GetTextDef()));
}

TEST_F(TextNode, AllCapsMapsTheStyleRangesThroughAChangeOfLength)
{
    // "ß" upper-cases to "SS": the ranges after it move by one code point,
    // so the tracked style stays on "cd" in the laid-out text.
    struct Case
    {
        bool tailCaps;
        const char* expected;
    };
    for (const Case& c : {Case{false, "ASSbcd"}, Case{true, "ASSBCD"}})
    {
        SCOPED_TRACE(c.expected);
        // The literal is split after the escape because b, c and d are hexadecimal digits and
        // would otherwise be read as part of it.
        m_node->SetText("a\xC3\x9F" "bcd");
        // Both cases run on the same node, so capitals and tracking left by the previous pass are
        // cleared first.
        m_node->SetAllCaps(false, 0, TO_END);
        m_node->SetTracking(0, 0, TO_END);
        m_node->SetAllCaps(true, 0, 2);
        m_node->SetAllCaps(c.tailCaps, 2, TO_END);
        // In the source text "c" and "d" are code points 3 and 4. With "ß" grown to two letters
        // they become 4 and 5, which is where the expected list has the 7s.
        m_node->SetTracking(7, 3, 2);
        const VU_TEXT_RENDER_INFO info = m_node->CreateTextRenderInfo();
        ASSERT_EQ(c.expected, Text(info.text));
        // The tracking of the style covering each laid-out code point.
        std::vector<float> tracking;
        for (VU_UINT32 p = 0; p < 6; ++p)
        {
            for (const VU_TEXT_STYLE& style : info.styles)
            {
                // Range ends are exclusive and ascending, so the first style whose end lies above
                // the position is the one covering it.
                if (p < style.lastCodepointIndex)
                {
                    tracking.push_back(style.tracking);
                    break;
                }
            }
        }
        EXPECT_EQ((std::vector<float>{0, 0, 0, 0, 7, 7}), tracking);
    }
}

TEST_F(TextNode, UseFontTablesMarksTheTextDirtyOnlyWhenItChanges)
{
    // The updates let the node settle, and the assertion makes sure the changed bit is clear
    // before the switch is touched.
    m_root.Update(false);
    m_root.Update(false);
    ASSERT_EQ(0u, m_node->GetDirtyFlag() & CVUSceneNode::DIRTY_CHANGED);
    EXPECT_TRUE(m_node->IsUsingFontTables());

    // Setting the value it already has must leave the flags alone. A real change marks the text,
    // the node and the layout dirty.
    m_node->SetUseFontTables(true);
    EXPECT_FALSE(m_node->IsTextDirty());
    EXPECT_EQ(0u, m_node->GetDirtyFlag() & CVUSceneNode::DIRTY_CHANGED);

    m_node->SetUseFontTables(false);
    EXPECT_TRUE(m_node->IsTextDirty());
    EXPECT_NE(0u, m_node->GetDirtyFlag() & CVUSceneNode::DIRTY_CHANGED);
    EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, m_node->GetLayoutDirtyFlag());
}

TEST_F(TextNode, DumpEndsWithTheText)
{
    m_node->SetText("abc");
    const std::string dump = Text(m_node->GetDumpTreeString());
    const std::string tail = " text=\"abc\"";
    // Without this guard a dump shorter than the tail would make the subtraction wrap around and
    // substr throw.
    ASSERT_GE(dump.size(), tail.size());
    EXPECT_EQ(tail, dump.substr(dump.size() - tail.size()));
}

// ---- Requests ---------------------------------------------------------------------------

TEST_F(TextNode, PointTextRectangleFollowsJustification)
{
    const int extent = CVUTextSceneNode::POINT_TEXT_EXTENT;
    ASSERT_EQ(167721, extent);
    // Point text without a width gets a very large square, and its flag shows that the width is
    // not a real bound.
    VU_TEXT_RENDER_INFO info = m_node->CreateTextRenderInfo();
    EXPECT_EQ(0, m_node->GetTextRect().x);
    EXPECT_EQ(extent, m_node->GetTextRect().width);
    EXPECT_EQ(extent, m_node->GetTextRect().height);
    EXPECT_FLOAT_EQ(static_cast<float>(extent), info.rect.right);
    EXPECT_EQ(0u, info.flags & VU_TEXT_RENDER_INFO::FLAG_BOUNDED_WIDTH);

    // The rectangle is placed so that the node's origin stays at the anchor of the text: it begins
    // at 0 for left justification and at -extent for right.
    m_node->SetXJustify(CVUTextSceneNode::X_JUSTIFY_RIGHT);
    m_node->UpdateTextRect();
    EXPECT_EQ(-extent, m_node->GetTextRect().x);

    // With an explicit width the bounded flag appears. Half of 101 is cut to a whole number, so
    // the centred rectangle starts at -50.
    m_node->SetPointTypeOn(101);
    m_node->SetXJustify(CVUTextSceneNode::X_JUSTIFY_CENTER);
    info = m_node->CreateTextRenderInfo();
    EXPECT_EQ(-50, m_node->GetTextRect().x);
    EXPECT_EQ(101, m_node->GetTextRect().width);
    EXPECT_NE(0u, info.flags & VU_TEXT_RENDER_INFO::FLAG_BOUNDED_WIDTH);
}

TEST_F(TextNode, BoxTextRequestIsInLayoutUnits)
{
    // The root's scale of 2 turns the 200 by 50 box into 400 by 100 in the request.
    m_root.SetScale(2.0f, 2.0f, 1.0f);
    m_node->SetBoxTypeOn(200, 50);

    VU_TEXT_RENDER_INFO info = m_node->CreateTextRenderInfo();
    EXPECT_FLOAT_EQ(0.0f, info.rect.left);
    EXPECT_FLOAT_EQ(0.0f, info.rect.top);
    EXPECT_FLOAT_EQ(400.0f, info.rect.right);
    EXPECT_FLOAT_EQ(100.0f, info.rect.bottom);

    // The maximum width is in the node's own units too: 150 becomes 300, and the height is not
    // affected.
    m_node->SetTextMaxWidth(150.0f);
    info = m_node->CreateTextRenderInfo();
    EXPECT_FLOAT_EQ(300.0f, info.rect.right);
    EXPECT_FLOAT_EQ(100.0f, info.rect.bottom);
}

TEST_F(TextNode, StylesAreScaledByTheSmallerSurfaceScale)
{
    // With scales of 2 and 3 the smaller one applies: font size 10 becomes 20, leading 8 becomes
    // 16 and baseline shift 3 becomes 6. Tracking, kerning and the text offset go into the request
    // unscaled.
    m_root.SetScale(2.0f, 3.0f, 1.0f);
    m_node->SetFontSize(10, 0, TO_END);
    m_node->SetTracking(50, 0, TO_END);
    m_node->SetKerning(4, 0, TO_END);
    m_node->SetBaselineShift(3, 0, TO_END);
    m_node->SetLeading(8, 5, 1);
    m_node->SetTextOffsetX(-7.5f);

    const VU_TEXT_RENDER_INFO info = m_node->CreateTextRenderInfo();

    ASSERT_EQ(3u, info.styles.size());
    EXPECT_FLOAT_EQ(20.0f, info.styles[0].fontSize);
    // No leading was set for this range, so it follows the scaled font size: 20 gives 24.
    EXPECT_FLOAT_EQ(24.0f, info.styles[0].leading);
    EXPECT_FLOAT_EQ(16.0f, info.styles[1].leading);
    EXPECT_FLOAT_EQ(50.0f, info.styles[0].tracking);
    EXPECT_FLOAT_EQ(4.0f, info.styles[0].kerning);
    EXPECT_FLOAT_EQ(6.0f, info.styles[0].baselineShift);
    EXPECT_EQ(5u, info.styles[0].lastCodepointIndex);
    EXPECT_FLOAT_EQ(-7.5f, info.xOffset);
}

TEST_F(TextNode, FlagsFollowTheSwitches)
{
    struct
    {
        CVUTextSceneNode::X_JUSTIFY justify;
        VU_UINT32 flag;
    } const cases[] = {{CVUTextSceneNode::X_JUSTIFY_LEFT, 0x01},
                       {CVUTextSceneNode::X_JUSTIFY_CENTER, 0x02},
                       {CVUTextSceneNode::X_JUSTIFY_RIGHT, 0x04}};
    for (const auto& row : cases)
    {
        m_node->SetXJustify(row.justify);
        // Comparing the whole value, not single bits, also catches a justification flag left over
        // from the previous row.
        EXPECT_EQ(row.flag | 0x40u, m_node->CreateTextRenderInfo().flags) << row.justify;
    }
    m_node->SetXJustify(CVUTextSceneNode::X_JUSTIFY_LEFT);
    m_node->SetEllipses(true);
    m_node->SetMultiline(true);
    m_node->SetUseFontTables(false);
    m_node->SetBoxTypeOn(10, 10);
    EXPECT_EQ(0x01u | 0x08u | 0x10u | 0x20u, m_node->CreateTextRenderInfo().flags);
}

TEST_F(TextNode, MirroredParentLaysOutAtTheAbsoluteScale)
{
    CTestTextNode* plain = AddLabel(&m_root, "Hi");
    CVUSceneNode mirror;
    mirror.SetScale(-1.0f, 1.0f, 1.0f);
    CTestTextNode* mirrored = AddLabel(&mirror, "Hi");

    // The size of the scale is used without its sign, so the request equals that of the unmirrored
    // label and both can share a layout.
    const VU_TEXT_RENDER_INFO info = mirrored->CreateTextRenderInfo();
    EXPECT_FLOAT_EQ(static_cast<float>(CVUTextSceneNode::POINT_TEXT_EXTENT), info.rect.right);
    EXPECT_FLOAT_EQ(20.0f, info.styles[0].fontSize);
    EXPECT_FALSE(info != plain->CreateTextRenderInfo());

    const VU_FLOAT_RECT a = plain->CalculateTightTextRect();
    const VU_FLOAT_RECT b = mirrored->CalculateTightTextRect();
    ASSERT_GT(a.right, a.left);
    // The sign comes back when the rectangle is mapped through the node: both x values are
    // negated, which leaves left greater than right.
    EXPECT_FLOAT_EQ(-a.left, b.left);
    EXPECT_FLOAT_EQ(-a.right, b.right);
    EXPECT_EQ(plain->GetTextLayout().Get(), mirrored->GetTextLayout().Get());
}

// ---- Regeneration and the shared layout ------------------------------------------------------

TEST_F(TextNode, HiddenTextRegeneratesOnceVisibleAgain)
{
    m_node->SetText("first");
    m_root.Update(false);
    EXPECT_EQ(1, m_node->m_prepareCount);
    EXPECT_FALSE(m_node->IsTextDirty());

    // A hidden node keeps its dirty mark through updates and does no work. The second update after
    // showing it proves that one regeneration is enough and that it picks up the latest text.
    m_node->Hide();
    m_node->SetText("second");
    m_root.Update(false);
    m_root.Update(false);
    EXPECT_EQ(1, m_node->m_prepareCount);
    EXPECT_TRUE(m_node->IsTextDirty());

    m_node->Show();
    m_root.Update(false);
    m_root.Update(false);
    EXPECT_EQ(2, m_node->m_prepareCount);
    EXPECT_EQ("second", Text(m_node->GetCachedTextRenderInfo().text));
}

TEST_F(TextNode, HiddenParentAlsoDefersRegeneration)
{
    // The node itself is not hidden; an invisible ancestor is enough to put the work off.
    m_root.Hide();
    m_node->SetText("text");
    m_root.Update(false);
    EXPECT_EQ(0, m_node->m_prepareCount);

    m_root.Show();
    m_root.Update(false);
    EXPECT_EQ(1, m_node->m_prepareCount);
}

TEST_F(TextNode, SurfaceScaleChangeRelaysOut)
{
    CTestTextNode* label = AddLabel(&m_root, "Scaled");
    m_root.Update(false);
    const CVUTextLayout* before = label->GetTextLayout().Get();
    ASSERT_NE(nullptr, before);
    const int prepared = label->m_prepareCount;

    // Nothing on the label changes here. The new scale alone makes its request differ, with font
    // size 20 becoming 40, so it is prepared once more and gets another layout.
    m_root.SetScale(2.0f, 2.0f, 1.0f);
    m_root.Update(false);

    EXPECT_EQ(prepared + 1, label->m_prepareCount);
    EXPECT_FLOAT_EQ(40.0f, label->GetCachedTextRenderInfo().styles[0].fontSize);
    EXPECT_NE(before, label->GetTextLayout().Get());
}

TEST_F(TextNode, EqualLabelsShareOneLayoutAndLeaveNoCacheEntry)
{
    CVUTextEngine* engine = m_text.GetEngine();
    CTestTextNode* a = AddLabel(&m_root, "Same");
    CTestTextNode* b = AddLabel(&m_root, "Same");
    m_root.Update(false);

    ASSERT_NE(nullptr, a->GetTextLayout().Get());
    EXPECT_EQ(a->GetTextLayout().Get(), b->GetTextLayout().Get());
    // Two labels with equal requests hold one cache entry between them.
    EXPECT_EQ(1u, engine->GetCachedTextLayoutCount());

    const CVUTextLayout* shared = b->GetTextLayout().Get();
    a->SetText("Other");
    m_root.Update(false);
    EXPECT_NE(shared, a->GetTextLayout().Get());
    EXPECT_EQ(shared, b->GetTextLayout().Get());
    EXPECT_EQ(2u, engine->GetCachedTextLayoutCount());

    // Going back to the old text finds the layout that the other label kept alive, and the entry
    // for "Other" goes away with its last user.
    a->SetText("Same");
    m_root.Update(false);
    EXPECT_EQ(shared, a->GetTextLayout().Get());
    EXPECT_EQ(1u, engine->GetCachedTextLayoutCount());

    // The label is detached before deletion so that the root is not left with a pointer to it. The
    // entry outlives the first label and disappears with the second.
    m_root.RemoveChild(a);
    delete a;
    EXPECT_EQ(1u, engine->GetCachedTextLayoutCount());
    m_root.RemoveChild(b);
    delete b;
    EXPECT_EQ(0u, engine->GetCachedTextLayoutCount());
}

TEST_F(TextNode, RequestEqualWithinEpsilonKeepsTheLayout)
{
    CTestTextNode* label = AddLabel(&m_root, "Once");
    m_root.Update(false);
    const CVUTextLayout* layout = label->GetTextLayout().Get();
    ASSERT_NE(nullptr, layout);

    // The engine's cache keys are exact: asking it would lay the text out anew.
    label->SetTextOffsetX(1e-9f);
    m_root.Update(false);

    EXPECT_EQ(layout, label->GetTextLayout().Get());
    // The comparison allows a few representable steps around zero, far less than 1e-9, so it
    // passes just when the previous request was kept instead of being replaced by the new one.
    EXPECT_FLOAT_EQ(0.0f, label->GetCachedTextRenderInfo().xOffset);
    EXPECT_EQ(1u, m_text.GetEngine()->GetCachedTextLayoutCount());
}

TEST_F(TextNode, ScaleFromZeroNeitherLaysOutNorFails)
{
    CTestTextNode* label = AddLabel(&m_root, "Grow");
    // With a scale of zero there is nothing to lay out: the layout stays null and measurements
    // return zero. The text must be picked up again once the scale grows.
    m_root.SetScale(0.0f, 0.0f, 1.0f);
    m_root.Update(false);
    EXPECT_EQ(nullptr, label->GetTextLayout().Get());
    EXPECT_FLOAT_EQ(0.0f, label->GetTextWidth());
    EXPECT_FLOAT_EQ(0.0f, label->CalculateGlyphBox(VU_RECT_REL(0, 0, 100, 100)).width);

    m_root.SetScale(0.5f, 0.5f, 1.0f);
    m_root.Update(false);
    EXPECT_NE(nullptr, label->GetTextLayout().Get());
}

// ---- Measuring ---------------------------------------------------------------------------------------

TEST_F(TextNode, CleanLayoutStateIgnoresMeasureAndApplyAlsoForChildren)
{
    CTestTextNode* child = new CTestTextNode();
    m_node->AddChild(child);
    m_node->SetLayoutConfig(new CVULayoutConfig());
    m_node->SetBoxTypeOn(200, 50);
    child->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_DIRTY);
    // The node is marked clean after the rest of its setup, so that it is clean when Measure runs.
    // The child stays dirty to show that it is not reached through a clean parent.
    m_node->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CLEAN);
    // These sizes match neither the box nor the specs, so a measurement that ran after all would
    // show up as a changed value.
    m_node->SetMeasuredSize(glm::vec3(7.0f));
    child->SetMeasuredSize(glm::vec3(8.0f));

    m_node->Measure(CVUSceneNode::MeasureSpec::CreateExactlySpec(120.0f),
                    CVUSceneNode::MeasureSpec::CreateExactlySpec(20.0f), CVUSceneNode::MeasureSpec());
    m_node->ApplyMeasurements();

    EXPECT_EQ(glm::vec3(7.0f), m_node->GetMeasuredSize());
    EXPECT_EQ(glm::vec3(8.0f), child->GetMeasuredSize());
    EXPECT_EQ(200, m_node->GetBoxWidth());
    EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, child->GetLayoutDirtyFlag());
    EXPECT_EQ(0, m_node->m_prepareCount);
}

TEST_F(TextNode, PointTextMeasuresAsItsOwnSize)
{
    CTestTextNode* child = new CTestTextNode();
    child->SetSize(glm::vec3(3.0f, 4.0f, 0.0f), false);
    m_node->AddChild(child);
    child->RequestLayout();
    m_node->SetLayoutConfig(new CVULayoutConfig());
    m_node->SetPointTypeOn(80);
    m_node->SetSize(glm::vec3(30.0f, 10.0f, 1.0f), true);

    // The exact specs of 120 by 20 do not resize point text. It reports its own size, its
    // rectangle keeps the point width of 80 with height 0, and the child is still measured to its
    // own size.
    m_node->Measure(CVUSceneNode::MeasureSpec::CreateExactlySpec(120.0f),
                    CVUSceneNode::MeasureSpec::CreateExactlySpec(20.0f), CVUSceneNode::MeasureSpec());

    EXPECT_EQ(glm::vec3(30.0f, 10.0f, 1.0f), m_node->GetMeasuredSize());
    EXPECT_EQ(80, m_node->GetMeasuredRect().width);
    EXPECT_EQ(0, m_node->GetMeasuredRect().height);
    EXPECT_EQ(glm::vec3(3.0f, 4.0f, 0.0f), child->GetMeasuredSize());
}

TEST_F(TextNode, BoxThatKeepsItsSizeLaysNothingOut)
{
    CTestTextNode* label = AddLabel(&m_root, "Boxed text");
    label->SetLayoutConfig(new CVULayoutConfig());
    label->SetBoxTypeOn(200, 50);
    label->SetSize(glm::vec3(11.0f, 12.0f, 1.0f), true);

    // Both limits exceed the 200 by 50 box, so the box stays as it is and the node can answer with
    // its present size without preparing any text.
    label->Measure(CVUSceneNode::MeasureSpec::CreateUpToSpec(300.0f), CVUSceneNode::MeasureSpec::CreateUpToSpec(80.0f),
                   CVUSceneNode::MeasureSpec());
    EXPECT_EQ(glm::vec3(11.0f, 12.0f, 1.0f), label->GetMeasuredSize());
    label->ApplyMeasurements();

    EXPECT_EQ(200, label->GetBoxWidth());
    EXPECT_EQ(0, label->m_prepareCount);
    EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, label->GetLayoutDirtyFlag());
}

TEST_F(TextNode, NarrowedBoxLaysOutAgainAtOnce)
{
    CTestTextNode* label = AddLabel(&m_root, "Boxed text");
    label->SetLayoutConfig(new CVULayoutConfig());
    label->SetBoxTypeOn(200, 50);

    // The width is forced from 200 to 120 while the height of 50 fits its limit, so the text has
    // to wrap anew within 120 by 50.
    label->Measure(CVUSceneNode::MeasureSpec::CreateExactlySpec(120.0f),
                   CVUSceneNode::MeasureSpec::CreateUpToSpec(50.0f), CVUSceneNode::MeasureSpec());

    EXPECT_EQ(120, label->GetMeasuredRect().width);
    EXPECT_EQ(50, label->GetMeasuredRect().height);
    const VU_FLOAT_RECT_REL box = label->CalculateGlyphBox(VU_RECT_REL(0, 0, 120, 50));
    ASSERT_GT(box.width, 0.0f);
    // The measured size is that of the glyphs in the narrowed box; the box itself is in the
    // measured rectangle.
    EXPECT_EQ(glm::vec3(box.width, box.height, 1.0f), label->GetMeasuredSize());
    // Measuring works on a trial layout that is not kept. ApplyMeasurements takes over the new
    // width and prepares the text, once.
    EXPECT_EQ(nullptr, label->GetTextLayout().Get());

    label->ApplyMeasurements();
    EXPECT_EQ(120, label->GetBoxWidth());
    EXPECT_EQ(120, label->GetTextRect().width);
    EXPECT_EQ(1, label->m_prepareCount);
    EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, label->GetLayoutDirtyFlag());
}

TEST_F(TextNode, WidthConstraintDecidesTheMeasuredBox)
{
    CTestTextNode* label = AddLabel(&m_root, "Boxed text");
    CVULayoutConfig* config = new CVULayoutConfig();
    CVULayoutConfig::SizeConstraints constraints;
    constraints.width.maximum = 90.0f;
    config->SetSizeConstraints(constraints);
    label->SetLayoutConfig(config);
    label->SetBoxTypeOn(200, 50);

    // The specs ask for nothing in particular, so the maximum of 90 from the constraints decides
    // the width. The height has no constraint and stays at 50.
    label->Measure(CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec());

    EXPECT_EQ(90, label->GetMeasuredRect().width);
    EXPECT_EQ(50, label->GetMeasuredRect().height);
}

// ---- Geometry ----------------------------------------------------------------------------------------------

// The paragraph layout stops single-line text after its first line, so the
// node's own first-line limit is seen here through the same text wrapped.
TEST_F(TextNode, SingleLineTightRectCoversOnlyTheFirstLine)
{
    CTestTextNode* label = AddLabel(&m_root, "one two three four");
    // A width of 60 is too narrow for the four words, so the text wraps; the assertion on the line
    // count makes sure of it.
    label->SetBoxTypeOn(60, 400);
    label->SetMultiline(true);
    const VU_FLOAT_RECT all = label->CalculateTightTextRect();
    const CVUTextLayout* layout = label->GetTextLayout().Get();
    ASSERT_NE(nullptr, layout);
    ASSERT_GE(layout->GetLineCount(), 2u);
    // Copied before the switch changes, because the next calculation may replace the layout this
    // pointer refers to.
    const float lineHeight = layout->GetTextLine(0)->GetLeading();

    label->SetMultiline(false);
    const VU_FLOAT_RECT single = label->CalculateTightTextRect();

    EXPECT_GT(all.bottom - all.top, lineHeight);
    EXPECT_GT(single.bottom, single.top);
    EXPECT_LE(single.bottom - single.top, lineHeight);
    EXPECT_FLOAT_EQ(all.top, single.top);
}

TEST_F(TextNode, TightRectFollowsJustificationAndIsEmptyWithoutText)
{
    CTestTextNode* label = AddLabel(&m_root, "Width");
    const VU_FLOAT_RECT left = label->CalculateTightTextRect();
    ASSERT_GT(label->GetTextWidth(), 10.0f);
    ASSERT_GT(label->GetTextHeight(), 5.0f);
    EXPECT_LT(left.left, 5.0f);

    label->SetXJustify(CVUTextSceneNode::X_JUSTIFY_RIGHT);
    const VU_FLOAT_RECT right = label->CalculateTightTextRect();
    // Right-justified point text ends at the origin, so its right edge must be close to 0. The
    // band leaves room for the gap between the ink of the last glyph and the end of the line.
    EXPECT_GT(right.right, -5.0f);
    EXPECT_LE(right.right, 0.5f);

    // Empty text must give a zero rectangle and not the extent of the point text.
    label->SetText("");
    const VU_FLOAT_RECT none = label->CalculateTightTextRect();
    EXPECT_EQ(0.0f, none.left);
    EXPECT_EQ(0.0f, none.right);
    EXPECT_EQ(0.0f, none.bottom);
}

TEST_F(TextNode, GlyphBoxFollowsJustificationInItsRectangle)
{
    CTestTextNode* label = AddLabel(&m_root, "Glyphs");
    label->SetBoxTypeOn(300, 60);
    const VU_FLOAT_RECT_REL box = label->CalculateGlyphBox(VU_RECT_REL(0, 0, 300, 60));
    ASSERT_GT(box.width, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, box.x);
    EXPECT_GT(box.height, 20.0f);

    label->SetXJustify(CVUTextSceneNode::X_JUSTIFY_CENTER);
    // The free width is shared equally between both sides: the box starts at half of what 300
    // leaves over.
    EXPECT_FLOAT_EQ((300.0f - box.width) * 0.5f, label->CalculateGlyphBox(VU_RECT_REL(0, 0, 300, 60)).x);
    label->SetPointTypeOn(0);
    label->SetXJustify(CVUTextSceneNode::X_JUSTIFY_RIGHT);
    // Once it is point text the given rectangle no longer positions the glyphs: they end at the
    // origin, so the box starts at minus its own width.
    EXPECT_FLOAT_EQ(-box.width, label->CalculateGlyphBox(VU_RECT_REL(0, 0, 300, 60)).x);
    EXPECT_FLOAT_EQ(0.0f, label->CalculateGlyphBox().width);
}

TEST_F(TextNode, CaretGeometryPassesThroughToTheEngine)
{
    // Without any text the caret is at index 0 and a range has an empty rectangle.
    EXPECT_EQ(0, m_node->GetIndexOfPosition(5.0f, 5.0f, 1.0f, 1.0f));
    const VU_FLOAT_RECT none = m_node->GetRectForTextRange(0, 3, 1.0f, 1.0f);
    EXPECT_EQ(0.0f, none.left);
    EXPECT_EQ(0.0f, none.right);

    CTestTextNode* label = AddLabel(&m_root, "Caret");
    const int index = label->GetIndexOfPosition(30.0f, 5.0f, 1.0f, 1.0f);
    const VU_FLOAT_RECT rect = label->GetRectForTextRange(0, 5, 1.0f, 1.0f);
    // Read after the two queries, since they are what creates the layout here; no update has run.
    // The engine is then asked the same questions about the same layout.
    const CVUTextLayout* layout = label->GetTextLayout().Get();
    ASSERT_NE(nullptr, layout);
    EXPECT_EQ(m_text.GetEngine()->GetIndexOfPosition(layout, 30.0f, 5.0f, 1.0f, 1.0f), index);
    EXPECT_GT(index, 0);
    const VU_FLOAT_RECT expected = m_text.GetEngine()->GetRectForTextRange(layout, 0, 5, 1.0f, 1.0f);
    EXPECT_EQ(expected.left, rect.left);
    EXPECT_EQ(expected.right, rect.right);
    EXPECT_GT(rect.right, rect.left);
}

TEST_F(TextNode, ClippingBoxIsTheMeshBoxInWorldSpace)
{
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    CVUAABB meshBox;
    // The node's scale doubles the width from 10 to 20 and the root's position moves the box,
    // which gives the corners (100, 50) and (120, 55).
    meshBox.SetCorners(glm::vec3(0.0f, 0.0f, 0.0f), glm::vec3(10.0f, 5.0f, 0.0f));
    mesh->SetAxisAlignedBoundingBox(meshBox);
    m_node->SetMesh(mesh);
    m_root.SetPosition(100.0f, 50.0f, 0.0f);
    m_node->SetScale(2.0f, 1.0f, 1.0f);
    m_node->SetClippingOn();

    m_root.Update(false);

    EXPECT_EQ(glm::vec3(100.0f, 50.0f, 0.0f), m_node->GetClippingBox().GetTopLeft());
    EXPECT_EQ(glm::vec3(120.0f, 55.0f, 0.0f), m_node->GetClippingBox().GetBottomRight());
}

TEST_F(TextNode, DrawableKindStillRegistersAndTakesText)
{
    CVUSceneNode* created = VuRTTINew<CVUSceneNode>("CVUAtlasTextSceneNode");
    CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(created);
    ASSERT_NE(nullptr, text);
    // The base text node cannot be created by name, while the derived kind can and reports the
    // text node type.
    EXPECT_EQ(nullptr, VuRTTINew<CVUSceneNode>("CVUTextSceneNode"));
    EXPECT_EQ(static_cast<VU_UINT32>(VU_SCENE_NODE_TYPE_TEXT), text->GetNodeType());
    text->SetText("abc");
    m_root.AddChild(text);
    // The created node goes through the same update path as the test nodes and ends up with clean
    // text.
    m_root.Update(false);
    EXPECT_FALSE(text->IsTextDirty());
}
}  // namespace
