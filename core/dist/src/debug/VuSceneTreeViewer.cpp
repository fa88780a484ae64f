/*
 * Draws the staged scenes as an indented text tree over a darkened surface, with boxes and
 * matrices for the selected node. Activation collects proxies of the scene roots, and input only
 * moves a line index. Update turns that index into a window of visible lines, which Draw then
 * relies on: it walks the whole tree, numbers every listed node and draws those inside the window.
 * The node whose number equals the index becomes m_pSelectedNode for that frame, and its details
 * are drawn last, on top of the tree. All output goes through a replaceable canvas.
 */
#include "debug/VuSceneTreeViewer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "debug/VuSceneTreeViewerPriv.h"
#include "debug/VuDevPanel.h"
#include "event/VuKeyEvent.h"
#include "framework/VuAppContext.h"
#include "layout/VuLayoutUtility.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "smartptr/VuRtti.h"

namespace VuSceneTreeViewerPriv
{
const glm::vec4 SCENE_GRAPH_VIEWERVISIBLE_COLOR(1.0f, 1.0f, 1.0f, 1.0f);
const glm::vec4 SCENE_GRAPH_VIEWERCLEARVISIBLE_COLOR(1.0f, 0.0f, 0.0f, 1.0f);
const glm::vec4 SCENE_GRAPH_VIEWERINVISIBLE_COLOR(0.5f, 0.5f, 0.5f, 1.0f);
const glm::vec4 SCENE_GRAPH_VIEWERSELECTED_COLOR(1.0f, 1.0f, 0.0f, 1.0f);
const glm::vec4 SCENE_GRAPH_VIEWERPARENT_COLOR(1.0f, 0.0f, 1.0f, 1.0f);
const float SCENE_GRAPH_VIEWEROUT_OF_SCREEN_ARROW_PADDING = 10.0f;

namespace
{
const glm::vec4 WHOLE_TEXTURE(0.0f, 0.0f, 1.0f, 1.0f);
const int LINE_HEIGHT = 16;
const int INDENT = 16;

// Holds no state of its own and forwards each call to the shared geometry batch, so one instance
// can serve every viewer.
class CVUGeometryBatchCanvas : public CVUSceneTreeViewerCanvas
{
public:
    void Begin() override { CVUGeometryBatch::GetInstance()->Begin(); }
    void End() override { CVUGeometryBatch::GetInstance()->End(); }
    void DrawRect(const glm::vec4& rect, const glm::vec4& colour) override
    {
        CVUGeometryBatch::GetInstance()->DrawRect(rect, colour, WHOLE_TEXTURE);
    }
    void DrawOutline(const glm::vec4& rect, const glm::vec4& colour, float lineWidth) override
    {
        CVUGeometryBatch::GetInstance()->DrawOutline(rect, colour, lineWidth);
    }
    void DrawText(const CVUString& text, const glm::vec2& position, const glm::vec4& colour, float scale) override
    {
        CVUGeometryBatch::GetInstance()->DrawText(text, position, colour, scale,
                                                  CVUGeometryBatch::VU_TEXT_STYLE_PLAIN);
    }
};

// Appends printf-style text without a temporary string.
void AppendFormat(std::string* out, const char* format, double value)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof(buffer), format, value);
    // snprintf returns the length the full text would have had, which can exceed the buffer, so
    // the count is capped at the 63 characters really stored. A negative result means failure and
    // appends nothing.
    if (n > 0)
        out->append(buffer, static_cast<size_t>(std::min<int>(n, sizeof(buffer) - 1)));
}

// A float as a default output stream writes it (six significant digits).
void AppendFloat(std::string* out, float value)
{
    AppendFormat(out, "%g", static_cast<double>(value));
}

void AppendInt(std::string* out, int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so the result
    // is not cut.
    char buffer[16];
    const int n = std::snprintf(buffer, sizeof(buffer), "%d", value);
    if (n > 0)
        out->append(buffer, static_cast<size_t>(n));
}

// "(a,b,c,d)" after the opening text, each value written by append.
template <typename T, typename APPEND>
void AppendFour(std::string* out, const char* open, T a, T b, T c, T d, APPEND append)
{
    out->append(open);
    append(out, a);
    out->push_back(',');
    append(out, b);
    out->push_back(',');
    append(out, c);
    out->push_back(',');
    append(out, d);
    out->push_back(')');
}

const char* GetTargetTypeName(VU_UINT32 type)
{
    switch (type)
    {
    case CVURenderTarget::VU_RENDER_TARGET_SCREEN: return "SCREEN";
    case CVURenderTarget::VU_RENDER_TARGET_COLOR: return "OFFSCREEN_COLOR_ONLY";
    case CVURenderTarget::VU_RENDER_TARGET_DEPTH: return "OFFSCREEN_DEPTH_ONLY";
    case CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH: return "OFFSCREEN_COLOR_AND_DEPTH";
    default: return "???";
    }
}

// An arrow at a screen edge: a shaft 20 pixels long from shaftY and two
// pairs of 2-pixel squares forming the head, the inner pair at innerY.
void DrawEdgeArrow(CVUSceneTreeViewerCanvas* canvas, float ax, float shaftY, float innerY, float outerY)
{
    const glm::vec4& colour = SCENE_GRAPH_VIEWERSELECTED_COLOR;
    // The shaft is 2 pixels wide and centred on ax. The inner squares touch its sides and the
    // outer ones continue from there, so the head spans ax - 5 to ax + 5. It points up when outerY
    // is below innerY on the screen and down when it is above.
    canvas->DrawRect(glm::vec4(ax - 1.0f, shaftY, 2.0f, 20.0f), colour);
    canvas->DrawRect(glm::vec4(ax - 3.0f, innerY, 2.0f, 2.0f), colour);
    canvas->DrawRect(glm::vec4(ax + 1.0f, innerY, 2.0f, 2.0f), colour);
    canvas->DrawRect(glm::vec4(ax - 5.0f, outerY, 2.0f, 2.0f), colour);
    canvas->DrawRect(glm::vec4(ax + 3.0f, outerY, 2.0f, 2.0f), colour);
}

// The prefix may stand anywhere in the name, not just at its start. Callers drop a matching node
// without descending, so its whole subtree disappears from the tree and from the line count.
bool IsDevPanelNode(const CVUSceneNode* node)
{
    static const CVUString PREFIX(CVUDevPanel::DEV_PANEL_ASSETS_PREFIX);
    return node->GetName().Contains(PREFIX, CVUString::CASE_SENSITIVE);
}

void DrawText(CVUSceneTreeViewerCanvas* canvas, const std::string& buffer, CVUString* text, const glm::vec2& at,
              const glm::vec4& colour, float scale)
{
    *text = buffer.c_str();
    // The same string object is refilled for each text drawn, so a canvas that needs the text
    // after this call has to keep its own copy.
    canvas->DrawText(*text, at, colour, scale);
}
}  // namespace

CVUSceneTreeViewerCanvas* GetGeometryBatchCanvas()
{
    static CVUGeometryBatchCanvas canvas;
    return &canvas;
}

VU_TREE_WINDOW ComputeTreeWindow(int surfaceHeight, int selectionIndex)
{
    VU_TREE_WINDOW window;
    // The 13 lines taken off leave room at the bottom for matrix blocks: at height 800 the last
    // line is drawn at y 608, and the local block starts at 624. Below 208 pixels the result is
    // negative, which puts the last line before the first, so no line is drawn.
    window.m_iLinesPerPage = static_cast<int>(static_cast<float>(surfaceHeight) / 16.0f) - 13;
    window.m_iFirstVisibleLine = 0;
    if (selectionIndex > window.m_iLinesPerPage / 2)
        window.m_iFirstVisibleLine = selectionIndex - window.m_iLinesPerPage / 2;
    // The last line is inclusive, so the window spans one line more than m_iLinesPerPage.
    window.m_iLastVisibleLine = window.m_iFirstVisibleLine + window.m_iLinesPerPage;
    return window;
}

// Later tests override earlier ones: selection wins over hidden, and hidden wins over a target
// that is cleared. A hidden node with a clearing target is therefore grey, not red.
glm::vec4 GetLineColour(bool shown, bool cleared, bool selected)
{
    glm::vec4 colour = SCENE_GRAPH_VIEWERVISIBLE_COLOR;
    if (cleared)
        colour = SCENE_GRAPH_VIEWERCLEARVISIBLE_COLOR;
    if (!shown)
        colour = SCENE_GRAPH_VIEWERINVISIBLE_COLOR;
    if (selected)
        colour = SCENE_GRAPH_VIEWERSELECTED_COLOR;
    colour.a = 1.0f;
    return colour;
}

void AppendShortLine(CVUSceneNode* node, std::string* out)
{
    out->append(node->GetRuntimeTypeInfo().GetName().ToStdString());
    out->append("^599 ");
    out->append(node->GetName().ToStdString());
}

void AppendLongLine(CVUSceneNode* node, std::string* out)
{
    out->append(node->GetRuntimeTypeInfo().GetName().ToStdString());
    out->append(": ");
    out->append(node->GetName().ToStdString());
    out->append("  LO:");
    AppendFloat(out, node->GetLocalOpacity());
    out->append("  CO:");
    AppendFloat(out, node->GetCompositeOpacity());
    const CVUSharedPtr<CVURenderTarget> target = node->GetRenderTarget();
    // Most of the long form describes the render target, so a node without one ends after its
    // opacities.
    if (!target)
        return;
    out->append("  RT:");
    out->append(GetTargetTypeName(target->GetTargetType()));
    const CVUViewport& viewport = target->GetViewport();
    AppendFour(out, "  VP(", viewport.GetX(), viewport.GetY(), viewport.GetWidth(), viewport.GetHeight(), AppendInt);
    // The clear colour is listed only when the target has its clear attribute set.
    if (target->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR))
    {
        const CVUColor& clear = target->GetClearColor();
        AppendFour(out, "  CC(", clear.GetRed(), clear.GetGreen(), clear.GetBlue(), clear.GetAlpha(), AppendFloat);
    }
}

void AppendMatrixBlock(const char* header, const glm::mat4& matrix, std::string* out)
{
    out->append(header);
    out->push_back('\n');
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 4; ++r)
        {
            // glm indexes the column first, so each text line holds one column and the translation
            // of an ordinary transform stands in the last line, not at the right edge.
            const float value = matrix[c][r];
            // The prefix depends on the exact value, not on the rounded text: 0.01 prints as 0.0
            // but still gets the prefix for non-zero elements.
            out->append(std::fabs(value) < FLT_EPSILON ? "^550" : "^990");
            AppendFormat(out, "%8.1f", static_cast<double>(value));
            if (r < 3)
                out->push_back(',');
        }
        if (c < 3)
            out->push_back('\n');
    }
}

void AppendSizeLabel(float width, float height, std::string* out)
{
    AppendFormat(out, "%.1f", static_cast<double>(width));
    out->append(" x ");
    AppendFormat(out, "%.1f", static_cast<double>(height));
}

float GetArrowX(float centreX, float surfaceWidth)
{
    const float padding = SCENE_GRAPH_VIEWEROUT_OF_SCREEN_ARROW_PADDING;
    // On a surface 800 wide, a centre of -50 gives 10 and one of 900 gives 790. The upper limit is
    // applied last, so it wins on surfaces narrower than twice the padding.
    return std::min(std::max(centreX, padding), surfaceWidth - padding);
}

void DrawSelectedNodeDetails(CVUSceneTreeViewerCanvas* canvas, const VU_SELECTED_NODE_DETAILS& details,
                             float surfaceWidth, float surfaceHeight, std::string* buffer, CVUString* text)
{
    const glm::vec4& selected = SCENE_GRAPH_VIEWERSELECTED_COLOR;
    for (size_t i = 0; i < details.m_uAncestorCount; ++i)
    {
        const CVUAABB& box = details.m_pAncestorBoxes[i];
        canvas->DrawOutline(glm::vec4(box.GetTopLeft().x, box.GetTopLeft().y, box.GetWidth(), box.GetHeight()),
                            SCENE_GRAPH_VIEWERPARENT_COLOR, 1.0f);
    }

    const float left = details.m_box.GetTopLeft().x;
    const float top = details.m_box.GetTopLeft().y;
    const float width = details.m_box.GetWidth();
    const float height = details.m_box.GetHeight();
    canvas->DrawOutline(glm::vec4(left, top, width, height), selected, 1.0f);

    const float ax = GetArrowX(left + 0.5f * width, surfaceWidth);
    // Y grows downwards, so this holds when the bottom edge of the box is at or above the top of
    // the surface. A box that is partly visible gets no arrow.
    if (top + height <= 0.0f)
        DrawEdgeArrow(canvas, ax, 0.0f, 2.0f, 4.0f);
    if (top >= surfaceHeight)
        DrawEdgeArrow(canvas, ax, surfaceHeight - 20.0f, surfaceHeight - 4.0f, surfaceHeight - 6.0f);

    const glm::vec3& a = details.m_anchor;
    // The two bars are 40 pixels long and 2 thick, both centred on the anchor point.
    canvas->DrawRect(glm::vec4(a.x - 1.0f, a.y - 20.0f, 2.0f, 40.0f), selected);
    canvas->DrawRect(glm::vec4(a.x - 20.0f, a.y - 1.0f, 40.0f, 2.0f), selected);

    buffer->clear();
    AppendSizeLabel(width, height, buffer);
    // At scale 0.65 a 16-pixel line is 10.4 pixels high, so the label sits directly above the top
    // edge of the box.
    DrawText(canvas, *buffer, text, glm::vec2(left, top - 10.4f), selected, 0.65f);

    buffer->clear();
    AppendMatrixBlock("Local:", details.m_local, buffer);
    // A block has a header and four rows, 80 pixels at 16 per line. The world block therefore ends
    // at the bottom edge, and the local and mesh blocks are each placed 96 pixels higher, one
    // empty line apart.
    DrawText(canvas, *buffer, text, glm::vec2(0.0f, surfaceHeight - 176.0f), selected, 1.0f);
    buffer->clear();
    AppendMatrixBlock("World:", details.m_world, buffer);
    DrawText(canvas, *buffer, text, glm::vec2(0.0f, surfaceHeight - 80.0f), selected, 1.0f);
    if (details.m_pMesh != nullptr)
    {
        buffer->clear();
        AppendMatrixBlock("Mesh:", *details.m_pMesh, buffer);
        DrawText(canvas, *buffer, text, glm::vec2(0.0f, surfaceHeight - 272.0f), selected, 1.0f);
    }
}
}  // namespace VuSceneTreeViewerPriv

using namespace VuSceneTreeViewerPriv;

// The initial window of 0 to -1 is empty, so a Draw before the first Update lists no lines.
CVUSceneTreeViewer::CVUSceneTreeViewer(CVUSceneManager* sceneManager)
    : m_bActive(false),
      m_iFirstVisibleLine(0),
      m_iLastVisibleLine(-1),
      m_iSelectionIndex(0),
      m_pSelectedNode(nullptr),
      m_iLineCounter(0),
      m_pSceneManager(sceneManager),
      m_pCanvas(nullptr)
{
    m_lineBuffer.reserve(256);
}

CVUSceneTreeViewer::~CVUSceneTreeViewer()
{
}

CVUSceneTreeViewerCanvas* CVUSceneTreeViewer::Canvas() const
{
    // The batch canvas is looked up at each call instead of being stored, so m_pCanvas stays null
    // unless another canvas has been set.
    return m_pCanvas != nullptr ? m_pCanvas : GetGeometryBatchCanvas();
}

void CVUSceneTreeViewer::SetActive(bool active)
{
    m_bActive = active;
    if (!active)
        return;
    // The roots are gathered only on activation, so a scene staged later is not listed until the
    // viewer is activated again. Deactivating leaves the list and the selection untouched.
    m_vSceneRoots.clear();
    if (m_pSceneManager == nullptr)
        return;
    const std::vector<CVUSceneNode*> staged = m_pSceneManager->GetStagedScenes();
    m_vSceneRoots.reserve(staged.size());
    for (CVUSceneNode* root : staged)
    {
        if (root != nullptr)
            m_vSceneRoots.push_back(root->GetSceneNodeProxy());
    }
}

void CVUSceneTreeViewer::HandleKeyInputs(const CVUKeyEvent& event)
{
    if (event.GetType() != VU_KEY_DOWN)
        return;
    const VU_KEY_CODE key = event.GetKeyCode();
    // Handled before the active test, since this key must also work while the viewer is off.
    if (key == VU_KEY_F2)
    {
        SetActive(!IsActive());
        return;
    }
    if (!m_bActive)
        return;
    switch (key)
    {
    // Moving down has no limit here because the number of lines is known only after Draw has
    // walked the tree; Draw pulls the index back. Moving up stops at 0.
    case VU_KEY_DOWN_ARROW: ++m_iSelectionIndex; break;
    case VU_KEY_UP_ARROW: m_iSelectionIndex = std::max(m_iSelectionIndex - 1, 0); break;
    case VU_KEY_PAGE_DOWN: m_iSelectionIndex += 10; break;
    case VU_KEY_PAGE_UP: m_iSelectionIndex = std::max(m_iSelectionIndex - 10, 0); break;
    default: break;
    }
}

void CVUSceneTreeViewer::HandleActionInputs(int /*x*/, int /*y*/, int amount, unsigned char /*attribute*/,
                                            VU_EVENT_TYPE type, unsigned char /*pointerId*/, bool /*hover*/)
{
    if (!m_bActive || type != VU_ACTION_WHEEL)
        return;
    // A negative wheel amount moves the selection down the list and a positive one up, one line
    // per event whatever its size.
    if (amount < 0)
        ++m_iSelectionIndex;
    else if (amount > 0)
        m_iSelectionIndex = std::max(m_iSelectionIndex - 1, 0);
}

bool CVUSceneTreeViewer::Update()
{
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    // Without a surface the height counts as 0, which yields an empty window.
    const VU_TREE_WINDOW window = ComputeTreeWindow(surface != nullptr ? surface->GetHeight() : 0, m_iSelectionIndex);
    m_iFirstVisibleLine = window.m_iFirstVisibleLine;
    m_iLastVisibleLine = window.m_iLastVisibleLine;
    return true;
}

void CVUSceneTreeViewer::Draw()
{
    m_pSelectedNode = nullptr;
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    if (surface == nullptr)
        return;
    const float width = static_cast<float>(surface->GetWidth());
    const float height = static_cast<float>(surface->GetHeight());
    CVUSceneTreeViewerCanvas* canvas = Canvas();

    glm::vec2 pen(static_cast<float>(INDENT), static_cast<float>(LINE_HEIGHT - LINE_HEIGHT * m_iFirstVisibleLine));
    canvas->Begin();
    canvas->DrawRect(glm::vec4(0.0f, 0.0f, width, height), glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
    m_iLineCounter = 0;
    m_pSelectedNode = nullptr;
    for (const CVUSharedPtr<CVUSceneNodeProxy>& proxy : m_vSceneRoots)
    {
        // The proxy or its node may be null by now, in which case the root is passed over.
        CVUSceneNode* root = proxy ? proxy->GetNode() : nullptr;
        if (root == nullptr || IsDevPanelNode(root))
            continue;
        ShowSceneTreeRecursively(root, pen, true);
    }
    // The counter now holds the number of listed nodes: with 40 lines, an index of 45 becomes 39.
    // No node was selected in this walk, so the details appear with the next one.
    m_iSelectionIndex = std::min(m_iSelectionIndex, m_iLineCounter - 1);
    DrawSelectedNode(m_pSelectedNode);
    canvas->End();
}

// Visits nodes in depth-first order, parent before children. The pen is shared by reference: y
// runs on through the whole tree, while x is put back before returning so that siblings line up.
void CVUSceneTreeViewer::ShowSceneTreeRecursively(CVUSceneNode* node, glm::vec2& pen, bool parentShown)
{
    const CVUSharedPtr<CVURenderTarget> target = node->GetRenderTarget();
    // Visibility is inherited, so a visible child of a hidden or fully transparent parent is also
    // coloured as hidden.
    const bool shown = parentShown && node->IsVisible() && node->GetLocalOpacity() > 0.0f;
    const bool cleared = target && target->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR);

    if (m_iFirstVisibleLine <= m_iLineCounter && m_iLineCounter <= m_iLastVisibleLine)
    {
        const bool selected = m_iLineCounter == m_iSelectionIndex;
        const glm::vec4 colour = GetLineColour(shown, cleared, selected);
        CVUSceneTreeViewerCanvas* canvas = Canvas();
        m_lineBuffer.clear();
        if (selected)
        {
            m_pSelectedNode = node;
            // The 9-pixel marker ends 3 pixels before the text, which keeps it inside the 16-pixel
            // indent.
            canvas->DrawRect(glm::vec4(pen.x - 12.0f, pen.y + 3.0f, 9.0f, 9.0f), colour);
            AppendLongLine(node, &m_lineBuffer);
        }
        else
        {
            AppendShortLine(node, &m_lineBuffer);
        }
        m_lineText = m_lineBuffer.c_str();
        canvas->DrawText(m_lineText, pen, colour, 1.0f);
    }

    // Counted and advanced even for lines outside the window, since line numbers and pen positions
    // must hold for the whole tree.
    ++m_iLineCounter;
    pen.y += static_cast<float>(LINE_HEIGHT);
    pen.x += static_cast<float>(INDENT);
    const unsigned int count = node->GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        CVUSceneNode* child = node->GetChild(i);
        if (child == nullptr || IsDevPanelNode(child))
            continue;
        ShowSceneTreeRecursively(child, pen, shown);
    }
    pen.x -= static_cast<float>(INDENT);
}

// Only the top-left and bottom-right attachment points are converted to screen space, and the box
// is set from these two.
CVUAABB CVUSceneTreeViewer::GetScreenAABBForNode(CVUSceneNode* node)
{
    const glm::vec3 a =
        CVULayoutUtility::GetAttachmentPosition(node, CVULayoutUtility::VU_ATTACHMENT_POSITION_TOP_LEFT);
    const glm::vec3 b =
        CVULayoutUtility::GetAttachmentPosition(node, CVULayoutUtility::VU_ATTACHMENT_POSITION_BOTTOM_RIGHT);
    CVUAABB box;
    box.SetCorners(CVUSceneNodeUtility::LocalToScreenSpace(node, a, false),
                   CVUSceneNodeUtility::LocalToScreenSpace(node, b, false));
    return box;
}

void CVUSceneTreeViewer::DrawSelectedNode(CVUSceneNode* node)
{
    if (node == nullptr)
        return;
    CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    const float width = surface != nullptr ? static_cast<float>(surface->GetWidth()) : 0.0f;
    const float height = surface != nullptr ? static_cast<float>(surface->GetHeight()) : 0.0f;

    // The scene manager's logical root holds the scenes; it is no ancestor
    // that the viewer shows.
    const CVUSceneNode* top = m_pSceneManager != nullptr ? m_pSceneManager->GetLogicalRoot() : nullptr;
    m_ancestorBoxes.clear();
    for (CVUSceneNode* parent = node->GetParent(); parent != nullptr && parent != top; parent = parent->GetParent())
        m_ancestorBoxes.push_back(GetScreenAABBForNode(parent));

    VU_SELECTED_NODE_DETAILS details;
    // The details borrow the vector's storage and the mesh transform, so neither may change until
    // DrawSelectedNodeDetails has returned.
    details.m_pAncestorBoxes = m_ancestorBoxes.data();
    details.m_uAncestorCount = m_ancestorBoxes.size();
    details.m_box = GetScreenAABBForNode(node);
    details.m_anchor = CVUSceneNodeUtility::LocalToScreenSpace(node, node->GetAnchorPoint(), false);
    details.m_local = node->GetLocalTransform();
    details.m_world = node->GetWorldTransform();
    details.m_pMesh = node->GetMesh() ? &node->GetMesh()->GetTransform() : nullptr;
    DrawSelectedNodeDetails(Canvas(), details, width, height, &m_lineBuffer, &m_lineText);
}
