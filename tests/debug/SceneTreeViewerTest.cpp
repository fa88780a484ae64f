// The scene tree viewer: its window of lines, the walk and the line texts and
// colours, the selection keys and wheel, the scene roots it keeps, and the
// selected node's details.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OverlayToolsTestSupport.h"
#include "debug/VuSceneTreeViewerPriv.h"
#include "debug/VuSceneTreeViewer.h"
#include "event/VuKeyEvent.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"

using namespace VuSceneTreeViewerPriv;

namespace
{
// The drawn colours are compared with these exactly, component by component, so they have to be
// the same float values the viewer passes to its canvas.
const glm::vec4 WHITE(1, 1, 1, 1);
const glm::vec4 RED(1, 0, 0, 1);
const glm::vec4 GREY(0.5f, 0.5f, 0.5f, 1);
const glm::vec4 YELLOW(1, 1, 0, 1);
const glm::vec4 MAGENTA(1, 0, 1, 1);

// Builds a single event, a key press unless another type is given. The tests send presses with no
// release after them, so one call is one step of the selection or one toggle.
CVUKeyEvent Key(VU_KEY_CODE code, VU_EVENT_TYPE type = VU_KEY_DOWN)
{
    CVUKeyEvent event(type);
    event.SetKeyCode(code);
    return event;
}

// Attaches the new node to its parent before returning it, so calls can be nested: in
// Node("Child", Node("Group", root)) the group already hangs under the root when the child is
// added to it. Siblings keep the order of the calls, which decides their line numbers.
CVUSceneNode* Node(const char* name, CVUSceneNode* parent = nullptr)
{
    CVUSceneNode* node = new CVUSceneNode();
    node->SetName(name);
    if (parent != nullptr)
        parent->AddChild(node);
    return node;
}

class SceneTreeViewer : public testing::Test
{
protected:
    // The viewer gets its canvas in the constructor's body, when the members are all constructed.
    // It starts inactive and without roots; a test that wants lines has to add its scenes and then
    // activate it.
    SceneTreeViewer() : surface(750, 1334), viewer(&manager) { viewer.SetCanvas(&canvas); }

    // A staged scene root with a screen target that clears to opaque black.
    CVUSceneNode* AddScene(const char* name, bool clears = true)
    {
        CVUSceneNode* root = Node(name);
        CVURenderTarget* target = CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 750, 1334));
        target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, clears);
        target->SetClearColor(CVUColor(0.0f, 0.0f, 0.0f, 1.0f));
        root->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(target));
        // The scene count is read before the scene is added, so successive scenes get 0, 1, 2 and
        // so on. EXPECT is used because the fatal ASSERT macros don't compile in a function that
        // returns a value.
        EXPECT_TRUE(manager.AddScene(name, root, static_cast<VU_INT32>(manager.GetSceneCount()),
                                     CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
        return root;
    }

    // One frame as the tests see it. Clearing first keeps the calls of the frame before out of the
    // counts, and Update has to precede Draw, since a Draw with no Update before it puts no line
    // on the canvas.
    void Frame()
    {
        canvas.Clear();
        viewer.Update();
        viewer.Draw();
    }

    // The tree's lines: the texts at scale 1 indented by 16 pixels or more
    // (the selected node's label and matrix blocks are not).
    std::vector<RecordingCanvas::Call> Lines() const
    {
        // Both conditions are needed: the size label is drawn at scale 0.65 and fails the first,
        // while the matrix blocks are at scale 1 but start at x 0 and fail the second.
        std::vector<RecordingCanvas::Call> out;
        for (const RecordingCanvas::Call& call : canvas.Of(RecordingCanvas::TEXT))
            if (call.scale == 1.0f && call.rect.x >= 16.0f)
                out.push_back(call);
        return out;
    }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const RecordingCanvas::Call& call : canvas.Of(RecordingCanvas::TEXT))
            texts.push_back(call.text);
        return texts;
    }

    // Members are destroyed in reverse order, so the surface enters the application context before
    // the manager and the viewer exist and leaves it after they are gone.
    ContextSurface surface;
    CVUSceneManager manager;
    CVUSceneTreeViewer viewer;
    RecordingCanvas canvas;
};

// Main (clears) with A (opacity 0) holding B, then C; the developer panel's
// own scene and a panel node under Main with a child of its own.
class SceneTreeViewerTree : public SceneTreeViewer
{
protected:
    SceneTreeViewerTree()
    {
        main = AddScene("Main");
        a = Node("A", main);
        a->SetOpacity(0.0f);
        b = Node("B", a);
        Node("Child", Node("VuroEngineDevPanel_Overlay", main));
        c = Node("C", main);
        AddScene("VuroEngineDevPanel_RootPanel");
        viewer.SetActive(true);
    }

    CVUSceneNode* main = nullptr;
    CVUSceneNode* a = nullptr;
    CVUSceneNode* b = nullptr;
    CVUSceneNode* c = nullptr;
};
}  // namespace

// The expected numbers fit (height - 208) / 16 rounded down: 560 / 16 = 35 for 768, 0 for 208, and
// -1 for 200, where plain integer division would give 0. The last line is the first plus the lines
// per page and is itself included, so 3 to 38 is 36 lines, and 5 to 4 is an empty window.
TEST(SceneTreeViewerWindow, LinesPerPageAndTheWindowFollowTheSurfaceHeightAndTheSelection)
{
    struct Case
    {
        int height, selection, perPage, first, last;
    } cases[] = {
        {768, 0, 35, 0, 35},   // 36 lines drawn
        {768, 17, 35, 0, 35},  // up to half a page the window stays at the top
        {768, 20, 35, 3, 38},  // then the selection stays in the middle
        {208, 0, 0, 0, 0},     // only the selected line
        {208, 5, 0, 5, 5},
        {200, 0, -1, 0, -1},   // no line
        {200, 5, -1, 5, 4},
    };
    for (const Case& c : cases)
    {
        const VU_TREE_WINDOW window = ComputeTreeWindow(c.height, c.selection);
        EXPECT_EQ(c.perPage, window.m_iLinesPerPage) << c.height;
        EXPECT_EQ(c.first, window.m_iFirstVisibleLine) << c.height << " " << c.selection;
        EXPECT_EQ(c.last, window.m_iLastVisibleLine) << c.height << " " << c.selection;
    }
}

TEST_F(SceneTreeViewerTree, DrawBeforeTheFirstUpdateDrawsNoLine)
{
    // Activation has already happened in the fixture. The tree's 4 lines are counted and the
    // canvas is begun and ended once, yet without a window from Update no line counts as visible
    // and no node becomes the selected one.
    viewer.Draw();
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(nullptr, viewer.GetSelectedNode());
    EXPECT_EQ(4, viewer.GetLineCount());
    EXPECT_EQ(1, canvas.begins);
    EXPECT_EQ(1, canvas.ends);
}

TEST_F(SceneTreeViewerTree, LinesAreIndentedByDepthWithTheSelectedLineInItsLongForm)
{
    Frame();
    const std::vector<RecordingCanvas::Call> texts = Lines();
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ(4, viewer.GetLineCount());
    EXPECT_EQ(main, viewer.GetSelectedNode());

    EXPECT_EQ("CVUSceneNode: Main  LO:1  CO:1  RT:SCREEN  VP(0,0,750,1334)  CC(0,0,0,1)", texts[0].text);
    EXPECT_EQ(YELLOW, texts[0].colour);
    EXPECT_EQ("CVUSceneNode^599 A", texts[1].text);
    EXPECT_EQ(GREY, texts[1].colour);  // opacity 0
    EXPECT_EQ("CVUSceneNode^599 B", texts[2].text);
    EXPECT_EQ(GREY, texts[2].colour);  // under a node that is not shown
    EXPECT_EQ("CVUSceneNode^599 C", texts[3].text);
    EXPECT_EQ(WHITE, texts[3].colour);

    // The indent is 16 * (depth + 1): 16 for the root, 32 for A, 48 for B, and back to 32 for C,
    // which is A's sibling. The rows go on downwards by 16 whatever the depth.
    const float x[] = {16, 32, 48, 32};
    for (size_t i = 0; i < texts.size(); ++i)
    {
        EXPECT_EQ(glm::vec2(x[i], 16.0f + 16.0f * i), glm::vec2(texts[i].rect)) << i;
        EXPECT_EQ(1.0f, texts[i].scale);
    }

    // The dimming rectangle over the whole surface, then the selected line's
    // marker left of its text.
    const std::vector<RecordingCanvas::Call> rects = canvas.Of(RecordingCanvas::RECT);
    // At least two, not exactly two, because the selected node's details add rectangles after
    // these. The marker at (4, 19) is 12 pixels left of and 3 below the position of the first
    // line's text at (16, 16).
    ASSERT_GE(rects.size(), 2u);
    EXPECT_EQ(glm::vec4(0, 0, 750, 1334), rects[0].rect);
    EXPECT_EQ(glm::vec4(0, 0, 0, 0.5f), rects[0].colour);
    EXPECT_EQ(glm::vec4(4, 19, 9, 9), rects[1].rect);
    EXPECT_EQ(YELLOW, rects[1].colour);
}

TEST_F(SceneTreeViewerTree, AClearedRootIsRedUnlessSelectedAndTheSelectedLineIsYellowEvenWhenHidden)
{
    // The key moves the index to 1 before the frame is drawn, so the same frame already shows Main
    // in its short form and A in the long one. A has no render target, and its long form ends
    // after CO.
    viewer.HandleKeyInputs(Key(VU_KEY_DOWN_ARROW));
    Frame();
    std::vector<RecordingCanvas::Call> texts = Lines();
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ("CVUSceneNode^599 Main", texts[0].text);
    EXPECT_EQ(RED, texts[0].colour);
    EXPECT_EQ("CVUSceneNode: A  LO:0  CO:0", texts[1].text);
    EXPECT_EQ(YELLOW, texts[1].colour);
    EXPECT_EQ(a, viewer.GetSelectedNode());
}

// The keys change a bare index that has a lower limit of 0 but no upper one, since the number of
// lines is known only from the walk. A page is 10 lines: from 4, Page Up would give -6 and stops
// at 0, and Page Down then gives 10.
TEST_F(SceneTreeViewerTree, SelectionKeysStopAtTheTopAndTheWalkBringsThemBackFromBelowTheEnd)
{
    viewer.HandleKeyInputs(Key(VU_KEY_UP_ARROW));
    EXPECT_EQ(0, viewer.GetSelectionIndex());
    viewer.HandleKeyInputs(Key(VU_KEY_PAGE_UP));
    EXPECT_EQ(0, viewer.GetSelectionIndex());
    for (int i = 0; i < 4; ++i)
        viewer.HandleKeyInputs(Key(VU_KEY_DOWN_ARROW));
    viewer.HandleKeyInputs(Key(VU_KEY_PAGE_UP));
    EXPECT_EQ(0, viewer.GetSelectionIndex());
    viewer.HandleKeyInputs(Key(VU_KEY_PAGE_DOWN));
    EXPECT_EQ(10, viewer.GetSelectionIndex());

    // Key up, Left, Right and Enter change nothing.
    viewer.HandleKeyInputs(Key(VU_KEY_UP_ARROW, VU_KEY_UP));
    viewer.HandleKeyInputs(Key(VU_KEY_LEFT_ARROW));
    viewer.HandleKeyInputs(Key(VU_KEY_RIGHT_ARROW));
    viewer.HandleKeyInputs(Key(VU_KEY_ENTER));
    EXPECT_EQ(10, viewer.GetSelectionIndex());

    // Past the end: one frame with no marked line, then the last line.
    Frame();
    EXPECT_EQ(nullptr, viewer.GetSelectedNode());
    EXPECT_EQ(3, viewer.GetSelectionIndex());
    EXPECT_EQ(0u, canvas.Of(RecordingCanvas::OUTLINE).size());
    viewer.HandleKeyInputs(Key(VU_KEY_DOWN_ARROW));
    Frame();
    EXPECT_EQ(nullptr, viewer.GetSelectedNode());
    Frame();
    EXPECT_EQ(c, viewer.GetSelectedNode());
}

// A negative wheel value moves down a line and a positive one up. The index goes 0, 2, 1, stays at
// 1 for a zero value and for a move action that carries a value, then is stopped at 0 by two steps
// up.
TEST_F(SceneTreeViewerTree, TheWheelMovesTheSelectionOnlyWhileActive)
{
    viewer.HandleActionInputs(0, 0, -1, 0, VU_ACTION_WHEEL, 0, false);
    viewer.HandleActionInputs(0, 0, -1, 0, VU_ACTION_WHEEL, 0, false);
    EXPECT_EQ(2, viewer.GetSelectionIndex());
    viewer.HandleActionInputs(0, 0, 1, 0, VU_ACTION_WHEEL, 0, false);
    EXPECT_EQ(1, viewer.GetSelectionIndex());
    viewer.HandleActionInputs(0, 0, 0, 0, VU_ACTION_WHEEL, 0, false);
    viewer.HandleActionInputs(0, 0, -1, 0, VU_ACTION_MOVE, 0, false);
    EXPECT_EQ(1, viewer.GetSelectionIndex());
    viewer.HandleActionInputs(0, 0, 1, 0, VU_ACTION_WHEEL, 0, false);
    viewer.HandleActionInputs(0, 0, 1, 0, VU_ACTION_WHEEL, 0, false);
    EXPECT_EQ(0, viewer.GetSelectionIndex());

    // F2 switches the viewer off. From then on neither the wheel nor the arrow key may touch the
    // index, which would otherwise be 2 at the end.
    viewer.HandleKeyInputs(Key(VU_KEY_F2));
    EXPECT_FALSE(viewer.IsActive());
    viewer.HandleActionInputs(0, 0, -1, 0, VU_ACTION_WHEEL, 0, false);
    viewer.HandleKeyInputs(Key(VU_KEY_DOWN_ARROW));
    EXPECT_EQ(0, viewer.GetSelectionIndex());
}

// The roots are collected on activation and kept, so staging a scene in the manager does not
// change the tree being shown.
TEST_F(SceneTreeViewerTree, AScenesStagedAfterActivationShowsOnlyFromTheNextActivation)
{
    Frame();
    EXPECT_EQ(4, viewer.GetLineCount());
    AddScene("Later");
    Frame();
    EXPECT_EQ(4, viewer.GetLineCount());

    // The first press switches off, the second on again and collects the roots anew, now with the
    // added scene: 4 + 1 = 5 lines. F2 therefore has to be handled while the viewer is inactive
    // too.
    viewer.HandleKeyInputs(Key(VU_KEY_F2));
    viewer.HandleKeyInputs(Key(VU_KEY_F2));
    EXPECT_TRUE(viewer.IsActive());
    Frame();
    EXPECT_EQ(5, viewer.GetLineCount());
}

TEST_F(SceneTreeViewerTree, ARootDestroyedAfterActivationIsSkipped)
{
    // The scene has to leave the manager before its root is deleted, and the assertion stops the
    // test if it did not. The viewer took this root on activation and has to notice by itself that
    // it is gone before walking it.
    ASSERT_TRUE(manager.RemoveScene("Main"));
    delete main;
    main = nullptr;
    Frame();
    EXPECT_EQ(0, viewer.GetLineCount());
    EXPECT_TRUE(Texts().empty());
    // The index is corrected to the last line, the count minus one, which is -1 for a tree with no
    // lines. The panel's scene is still staged but adds none.
    EXPECT_EQ(-1, viewer.GetSelectionIndex());
}

// The -1 comes from the same correction to the last line, 0 - 1, and marks nothing. Activating
// with an empty manager leaves it so, and Down adds one as usual, which makes 0 the selection for
// whatever tree comes next.
TEST_F(SceneTreeViewer, WithoutScenesTheSelectionBecomesMinusOneAndDownBringsItBack)
{
    Frame();  // never activated: no roots
    EXPECT_EQ(-1, viewer.GetSelectionIndex());
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(0u, canvas.Of(RecordingCanvas::OUTLINE).size());

    viewer.SetActive(true);
    Frame();
    EXPECT_EQ(-1, viewer.GetSelectionIndex());
    viewer.HandleKeyInputs(Key(VU_KEY_DOWN_ARROW));
    EXPECT_EQ(0, viewer.GetSelectionIndex());
}

TEST_F(SceneTreeViewer, TheWindowDrawsAPageAroundTheSelection)
{
    CVUSceneNode* root = AddScene("Flat", false);
    for (int i = 0; i < 59; ++i)
        Node(("N" + std::to_string(i)).c_str(), root);
    viewer.SetActive(true);
    for (int i = 0; i < 20; ++i)
        viewer.HandleKeyInputs(Key(VU_KEY_DOWN_ARROW));

    // The size is changed under an active viewer; the next frame's window follows it without a new
    // activation.
    surface.Set(1024, 768);
    Frame();
    std::vector<RecordingCanvas::Call> drawn = Lines();
    ASSERT_EQ(36u, drawn.size());
    EXPECT_EQ("CVUSceneNode^599 N2", drawn.front().text);  // line 3
    EXPECT_EQ(16.0f, drawn.front().rect.y);
    EXPECT_EQ("CVUSceneNode^599 N37", drawn.back().text);  // line 38
    EXPECT_EQ(0u, drawn[17].text.find("CVUSceneNode: N19"));
    EXPECT_EQ(16.0f + 16.0f * 17, drawn[17].rect.y);
    EXPECT_EQ(root->GetChild(19u), viewer.GetSelectedNode());

    // Zero lines per page still leaves the selected line itself. It moves to the top row, y 16,
    // because rows are counted from the first visible line and not from the start of the tree.
    surface.Set(1024, 208);
    Frame();
    drawn = Lines();
    ASSERT_EQ(1u, drawn.size());
    EXPECT_EQ(0u, drawn[0].text.find("CVUSceneNode: N19"));
    EXPECT_EQ(16.0f, drawn[0].rect.y);

    // One pixel less makes the lines per page -1 and the window empty. As the selected line is not
    // visited as a visible one, there is no selected node either, and its details, texts and
    // outline alike, are left out.
    surface.Set(1024, 207);
    Frame();
    EXPECT_TRUE(canvas.Of(RecordingCanvas::TEXT).empty());
    EXPECT_TRUE(canvas.Of(RecordingCanvas::OUTLINE).empty());
    EXPECT_EQ(nullptr, viewer.GetSelectedNode());
}

// Each printed row is one glm column, m[i], so a translation, kept in m[3], stands in the last
// row. Elements are padded to 8 characters and preceded by ^990 when not zero and ^550 when zero.
TEST(SceneTreeViewerDetails, MatrixBlocksPrintColumnsWithOneDecimalInFieldsOfEight)
{
    std::string text;
    AppendMatrixBlock("Local:", glm::mat4(1.0f), &text);
    EXPECT_EQ("Local:\n"
              "^990     1.0,^550     0.0,^550     0.0,^550     0.0\n"
              "^550     0.0,^990     1.0,^550     0.0,^550     0.0\n"
              "^550     0.0,^550     0.0,^990     1.0,^550     0.0\n"
              "^550     0.0,^550     0.0,^550     0.0,^990     1.0",
              text);

    // The colour goes by the value and not by the printed digits: 0.04 rounds to 0.0 but is not
    // zero, while -0.0 compares equal to zero and still prints its sign.
    glm::mat4 m(1.0f);
    m[3][0] = 0.04f;   // not zero: yellow although it prints 0.0
    m[3][1] = -0.0f;   // zero: olive, with its sign
    m[3][2] = -120.5f;
    // The function appends, so the block of the identity matrix has to be cleared first.
    text.clear();
    AppendMatrixBlock("World:", m, &text);
    EXPECT_NE(std::string::npos, text.find("\n^990     0.0,^550    -0.0,^990  -120.5,^990     1.0"));
    EXPECT_EQ(std::string::npos, text.find("\n", text.rfind("^990")));  // nothing after the last element
}

TEST(SceneTreeViewerDetails, SizeLabelsAndArrowPositions)
{
    std::string label;
    AppendSizeLabel(120.0f, 48.5f, &label);
    EXPECT_EQ("120.0 x 48.5", label);
    label.clear();
    AppendSizeLabel(0.0f, 0.0f, &label);
    EXPECT_EQ("0.0 x 0.0", label);

    // The arrow's centre is kept 10 pixels from either side: 3 becomes 10, and 1100 becomes 1024 -
    // 10 = 1014. At width 15 the limits cross, 10 against 5, and the upper one wins, a case
    // std::clamp does not define.
    EXPECT_EQ(10.0f, GetArrowX(3.0f, 1024.0f));
    EXPECT_EQ(1014.0f, GetArrowX(1100.0f, 1024.0f));
    EXPECT_EQ(500.0f, GetArrowX(500.0f, 1024.0f));
    EXPECT_EQ(5.0f, GetArrowX(3.0f, 15.0f));  // narrower than 20 pixels: W - 10
}

namespace
{
// Takes a position and a size, as the expected rectangles do, and turns them into two corners at z
// 0, with y growing downwards.
CVUAABB Box(float left, float top, float width, float height)
{
    CVUAABB box;
    box.SetCorners(glm::vec3(left, top, 0.0f), glm::vec3(left + width, top + height, 0.0f));
    return box;
}

// The details of a node with the given box and no ancestors on a 1024 x 768
// surface.
RecordingCanvas Details(const CVUAABB& box, const CVUAABB* ancestors = nullptr, size_t ancestorCount = 0,
                        const glm::mat4* mesh = nullptr)
{
    // The details are filled by hand and drawn by a free function, so these tests need no viewer,
    // scene or context surface. The ancestor boxes and the mesh matrix are passed by pointer and
    // have to live until the call returns.
    RecordingCanvas canvas;
    VU_SELECTED_NODE_DETAILS details;
    details.m_pAncestorBoxes = ancestors;
    details.m_uAncestorCount = ancestorCount;
    details.m_box = box;
    // The anchor is fixed, so the cross is the same in each test: two bars 40 long and 2 thick,
    // centred on (100, 200).
    details.m_anchor = glm::vec3(100.0f, 200.0f, 0.0f);
    details.m_local = glm::mat4(1.0f);
    details.m_world = glm::mat4(1.0f);
    details.m_pMesh = mesh;
    std::string buffer;
    CVUString text;
    DrawSelectedNodeDetails(&canvas, details, 1024.0f, 768.0f, &buffer, &text);
    return canvas;
}
}  // namespace

// A box that merely touches the edge from outside counts as outside: -48 + 48 = 0 still gives an
// arrow, while a height of 48.5 puts half a pixel on the surface and gives none. The second box
// has its centre at 1100, limited to 1014, so its shaft, 2 wide, starts at 1013 and runs from 748
// to 768.
TEST(SceneTreeViewerDetails, EdgeArrowsOnlyForBoxesWhollyAboveOrBelowTheSurface)
{
    struct Case
    {
        CVUAABB box;
        int arrowRects;
        glm::vec4 shaft;
    } cases[] = {
        {Box(0, -48, 6, 48), 5, glm::vec4(9, 0, 2, 20)},        // ends exactly at y 0: up, centre 3 -> 10
        {Box(1090, 768, 20, 10), 5, glm::vec4(1013, 748, 2, 20)},  // starts exactly at H: down
        {Box(0, -48, 6, 48.5f), 0, glm::vec4()},                // reaches into the surface
        {Box(-300, 100, 100, 100), 0, glm::vec4()},             // beside the surface: none
    };
    for (const Case& c : cases)
    {
        const RecordingCanvas canvas = Details(c.box);
        const std::vector<RecordingCanvas::Call> rects = canvas.Of(RecordingCanvas::RECT);
        // The arrow's rectangles, then the anchor cross's two.
        ASSERT_EQ(static_cast<size_t>(c.arrowRects + 2), rects.size());
        if (c.arrowRects > 0)
        {
            EXPECT_EQ(c.shaft, rects[0].rect);
            EXPECT_EQ(YELLOW, rects[0].colour);
            // The head: inner squares beside the shaft, outer ones further out.
            const float ax = c.shaft.x + 1.0f;
            // Only the upward shaft starts at y 0. The downward head is the mirror image: squares
            // 2 high at distance 2 and 4 from the edge start at 768 - 4 = 764 and 768 - 6 = 762.
            const bool up = c.shaft.y == 0.0f;
            const float inner = up ? 2.0f : 764.0f;
            const float outer = up ? 4.0f : 762.0f;
            EXPECT_EQ(glm::vec4(ax - 3, inner, 2, 2), rects[1].rect);
            EXPECT_EQ(glm::vec4(ax + 1, inner, 2, 2), rects[2].rect);
            EXPECT_EQ(glm::vec4(ax - 5, outer, 2, 2), rects[3].rect);
            EXPECT_EQ(glm::vec4(ax + 3, outer, 2, 2), rects[4].rect);
        }
        // The cross is drawn after the arrow, so it is found from the end of the list, whether 5
        // rectangles or none come before it.
        EXPECT_EQ(glm::vec4(99, 180, 2, 40), rects[rects.size() - 2].rect);
        EXPECT_EQ(glm::vec4(80, 199, 40, 2), rects.back().rect);
    }
}

TEST(SceneTreeViewerDetails, OutlinesLabelAndMatrixBlocksStandWhereTheyShould)
{
    const CVUAABB ancestors[] = {Box(10, 10, 300, 300), Box(0, 0, 1024, 768)};
    const glm::mat4 mesh(2.0f);
    // The box lies well inside the surface, so no arrow is involved. The ancestors are outlined
    // first, in the order of the array, and the node's own outline comes last, on top of theirs.
    RecordingCanvas canvas = Details(Box(20, 30, 120, 48.5f), ancestors, 2, &mesh);

    const std::vector<RecordingCanvas::Call> outlines = canvas.Of(RecordingCanvas::OUTLINE);
    ASSERT_EQ(3u, outlines.size());
    EXPECT_EQ(glm::vec4(10, 10, 300, 300), outlines[0].rect);
    EXPECT_EQ(MAGENTA, outlines[0].colour);
    EXPECT_EQ(MAGENTA, outlines[1].colour);
    EXPECT_EQ(glm::vec4(20, 30, 120, 48.5f), outlines[2].rect);
    EXPECT_EQ(YELLOW, outlines[2].colour);
    EXPECT_EQ(1.0f, outlines[2].scale);

    const std::vector<RecordingCanvas::Call> texts = canvas.Of(RecordingCanvas::TEXT);
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ("120.0 x 48.5", texts[0].text);
    EXPECT_FLOAT_EQ(20.0f, texts[0].rect.x);
    // The label stands directly above the box: a 16-pixel line at scale 0.65 is 10.4 high.
    EXPECT_FLOAT_EQ(30.0f - 10.4f, texts[0].rect.y);
    EXPECT_FLOAT_EQ(0.65f, texts[0].scale);
    const char* headers[] = {"Local:", "World:", "Mesh:"};
    // A block is a header and four rows, 5 * 16 = 80 pixels, and the blocks are 96 apart, one
    // empty line between them. World is at the bottom, Local above it and Mesh on top, though Mesh
    // is drawn last.
    const float ys[] = {768 - 176, 768 - 80, 768 - 272};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0u, texts[i + 1].text.find(headers[i]));
        EXPECT_EQ(glm::vec2(0.0f, ys[i]), glm::vec2(texts[i + 1].rect));
        EXPECT_EQ(1.0f, texts[i + 1].scale);
        EXPECT_EQ(YELLOW, texts[i + 1].colour);
    }

    // Without a mesh only the local and world blocks.
    canvas = Details(Box(20, 30, 120, 48.5f));
    // The size label and two blocks.
    EXPECT_EQ(3u, canvas.Of(RecordingCanvas::TEXT).size());
    EXPECT_EQ(1u, canvas.Of(RecordingCanvas::OUTLINE).size());  // no ancestors: its own outline only
}

TEST_F(SceneTreeViewer, ANodeWithoutSizeHasAPointBoxAndItsAncestorsAreOutlined)
{
    CVUSceneNode* root = AddScene("Main");
    CVUSceneNode* child = Node("Child", Node("Group", root));

    // Called directly, with no activation or frame before it, so the canvas holds just what this
    // call draws. A null node draws nothing, not even a cross.
    viewer.DrawSelectedNode(nullptr);
    EXPECT_TRUE(canvas.calls.empty());

    viewer.DrawSelectedNode(root);
    EXPECT_EQ(1u, canvas.Of(RecordingCanvas::OUTLINE).size());
    // Without Frame nothing empties the canvas between two calls, and the root's outline would be
    // counted with the child's.
    canvas.Clear();

    // Group and Main are the child's two ancestors and give the magenta outlines. Its own box has
    // a position but no extent, so it is still outlined and labelled, with width and height 0.
    viewer.DrawSelectedNode(child);
    const std::vector<RecordingCanvas::Call> outlines = canvas.Of(RecordingCanvas::OUTLINE);
    ASSERT_EQ(3u, outlines.size());
    EXPECT_EQ(MAGENTA, outlines[0].colour);
    EXPECT_EQ(MAGENTA, outlines[1].colour);
    EXPECT_EQ(YELLOW, outlines[2].colour);
    EXPECT_EQ(0.0f, outlines[2].rect.z);
    EXPECT_EQ(0.0f, outlines[2].rect.w);
    EXPECT_EQ("0.0 x 0.0", canvas.Of(RecordingCanvas::TEXT)[0].text);
}
