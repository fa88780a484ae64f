/*
 * Finds the scene node under the pointer and reports on it: text lines built from colour-markup
 * strings, an outline around the node and a magnified patch of the pixels beneath the pointer.
 * Pointer events, configuration clicks, showing the tool and a picked node leaving the scene lead
 * to UpdateForCurrentPosition(), which picks the node, rewrites the texts, fits the box, moves the
 * outline and asks for the zoom. The box height and pixel read-back can be put off, so OnUpdate()
 * and OnDraw() finish them afterwards. Node pointers cached by CreateView() last until
 * DeleteView().
 */
#include "debug/VuInspectorWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "debug/VuInspectorWidgetPriv.h"
#include "animation/VuTimeInterpolator.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetViewTemplate.h"
#include "debug/VuDevPanel.h"
#include "framework/VuAppContext.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuTextLayout.h"
#include "graphics/VuTextLayoutLine.h"
#include "import/VuViewTemplate.h"
#include "layout/VuAnimatingLayout.h"
#include "layout/VuAnimatingLayoutConfig.h"
#include "layout/VuLayout.h"
#include "layout/VuLayoutConfig.h"
#include "layout/VuLayoutUtility.h"
#include "layout/VuLinearLayout.h"
#include "logging/VuLog.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "scenetree/VuTextSceneNode.h"
#include "utility/VuMatrixUtilities.h"
#include "view/VuPushButtonView.h"
#include "view/VuSceneView.h"

// ---------------------------------------------------------------------------
// Value formats and scene helpers
// ---------------------------------------------------------------------------
namespace vuro_inspector
{
const char* const GREY = "\\{color:gray}";
const char* const WHITE = "\\{color:white}";
const char* const RED = "\\{color:orangered}";
const char* const GREEN = "\\{color:palegreen}";
const char* const BLUE = "\\{color:DodgerBlue}";

namespace
{
// An absolute tolerance of about 1.19e-7. From magnitude 1 upward, neighbouring floats lie at
// least this far apart, so the strict comparisons below amount to exact equality there; the slack
// matters for smaller values.
const float EPSILON = std::numeric_limits<float>::epsilon();

// Fixed notation with trailing zeros dropped, keeping at least one decimal.
CVUString Short(float value, int precision)
{
    return CVUString::FromFloat(value, static_cast<VU_UINT32>(precision), false, false);
}

// The high four bits pick the first digit and the low four the second, so 0xA5 gives "A5" and 7
// gives "07".
CVUString HexByte(VU_UINT8 value)
{
    static const char digits[] = "0123456789ABCDEF";
    const char text[3] = {digits[value >> 4], digits[value & 0x0F], '\0'};
    return CVUString(text);
}

// The negated "less than" makes a NaN in either matrix count as a difference; testing for a
// difference of EPSILON or more would let NaN pass as equal.
template <int N>
bool EqualsMatrix(const glm::mat<N, N, float>& a, const glm::mat<N, N, float>& b)
{
    for (int column = 0; column < N; ++column)
    {
        for (int row = 0; row < N; ++row)
        {
            if (!(std::fabs(a[column][row] - b[column][row]) < EPSILON))
            {
                return false;
            }
        }
    }
    return true;
}

// Prints one line per matrix column, since glm indexes by column first. In a 4x4 transform built
// the glm way, the translation is therefore found along the last printed line, not down the
// right-hand side. The diagonal is green to help the eye find its place, and an identity matrix
// shrinks to a single line.
template <int N>
void AppendMatrixOf(const glm::mat<N, N, float>& m, CVUString* out)
{
    static const glm::mat<N, N, float> identity(1.0f);
    if (EqualsMatrix<N>(m, identity))
    {
        *out += GREY;
        *out += "  [ ";
        *out += GREEN;
        *out += "Identity";
        *out += GREY;
        *out += " ]\n";
        return;
    }
    for (int column = 0; column < N; ++column)
    {
        *out += GREY;
        *out += "  [ ";
        for (int row = 0; row < N; ++row)
        {
            *out += row == column ? GREEN : WHITE;
            *out += Short(m[column][row], 1);
            *out += GREY;
            if (row + 1 < N)
            {
                *out += ",   ";
            }
        }
        *out += "]\n";
    }
}
} // namespace

// The tint tells how the value stands to its neutral value: white when equal, red below, green
// above. With a default of 1, a scale of 0.5 comes out red and 2 green. The precision is cast to
// unsigned, so it must not be negative.
CVUString GetStringForFloat(float value, float defaultValue, int precision, bool keepTrailingZeros)
{
    CVUString text;
    if (std::fabs(value - defaultValue) < EPSILON)
    {
        text = WHITE;
    }
    else if (value < defaultValue)
    {
        text = RED;
    }
    else
    {
        text = GREEN;
    }
    text += CVUString::FromFloat(value, static_cast<VU_UINT32>(precision), keepTrailingZeros, false);
    return text;
}

// GetStringForFloat() leaves its own tint switched on, so grey is set again before each separator.
CVUString GetStringForVec3(const glm::vec3& v, float defaultValue, int precision)
{
    CVUString text(GREY);
    text += "(";
    text += GetStringForFloat(v.x, defaultValue, precision, true);
    text += GREY;
    text += ", ";
    text += GetStringForFloat(v.y, defaultValue, precision, true);
    text += GREY;
    text += ", ";
    text += GetStringForFloat(v.z, defaultValue, precision, true);
    text += GREY;
    text += ")";
    return text;
}

// Green means fully opaque, red fully transparent and white something between, so 0.5 is white.
// This differs from GetStringForFloat(), where the tint depends on a default.
CVUString GetStringForOpacity(float opacity)
{
    CVUString text(opacity > 1.0f - EPSILON ? GREEN : (opacity < EPSILON ? RED : WHITE));
    text += CVUString::FromFloat(opacity, 3, true, false);
    return text;
}

void AppendProperties(const std::map<CVUString, CVUString>& properties, CVUString* out)
{
    for (const std::pair<const CVUString, CVUString>& property : properties)
    {
        *out += "  ";
        *out += property.first;
        *out += GREY;
        *out += " = ";
        *out += WHITE;
        *out += property.second;
        *out += "\n";
    }
}

void AppendMatrix(const glm::mat4& m, CVUString* out)
{
    AppendMatrixOf<4>(m, out);
}

void AppendMatrix(const glm::mat3& m, CVUString* out)
{
    AppendMatrixOf<3>(m, out);
}

bool Equals(const glm::mat4& a, const glm::mat4& b)
{
    return EqualsMatrix<4>(a, b);
}

bool Equals(const glm::mat3& a, const glm::mat3& b)
{
    return EqualsMatrix<3>(a, b);
}

// Layout sizes use negative numbers for "not set". Zero is tested first because it is a real size
// and is printed in red, while -1 falls to the second branch and prints "N/A"; swapping the two
// tests would show zero as "N/A".
void AppendTextForLayoutValue(float value, CVUString* out)
{
    if (std::fabs(value) < EPSILON)
    {
        *out += RED;
        *out += Short(value, 1);
    }
    else if (value < EPSILON)
    {
        *out += WHITE;
        *out += "N/A";
    }
    else
    {
        *out += GREEN;
        *out += Short(value, 1);
    }
}

bool IsGravity(const glm::vec3& v, CVULayoutConfig::GRAVITY preset)
{
    const glm::vec3 presetVector = CVULayoutConfig::GetGravityVectorFor(preset);
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!(std::fabs(v[axis] - presetVector[axis]) < EPSILON))
        {
            return false;
        }
    }
    return true;
}

// Works out the gravity axis by axis: a component above -0.5 is set and wins, a lower one is unset
// and takes the fallback's value. For example (1, -1, 0) over a fallback of (0, 0.5, 0) gives (1,
// 0.5, 0). The result is then named by searching the presets.
void AppendGravity(const glm::vec3& gravity, const glm::vec3& fallback, CVUString* out)
{
    glm::vec3 effective = fallback;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (gravity[axis] > -0.5f)
        {
            effective[axis] = gravity[axis];
        }
    }
    struct Preset
    {
        CVULayoutConfig::GRAVITY gravity;
        const char* name;
    };
    static const Preset presets[] = {
        {CVULayoutConfig::GRAVITY_TOP_LEFT, "top-left"},
        {CVULayoutConfig::GRAVITY_TOP, "top"},
        {CVULayoutConfig::GRAVITY_TOP_RIGHT, "top-right"},
        {CVULayoutConfig::GRAVITY_LEFT, "left"},
        {CVULayoutConfig::GRAVITY_CENTER, "center"},
        {CVULayoutConfig::GRAVITY_RIGHT, "right"},
        {CVULayoutConfig::GRAVITY_BOTTOM_LEFT, "bottom-left"},
        {CVULayoutConfig::GRAVITY_BOTTOM, "bottom"},
        {CVULayoutConfig::GRAVITY_BOTTOM_RIGHT, "bottom-right"},
        {CVULayoutConfig::GRAVITY_NONE, "none"},
        {CVULayoutConfig::GRAVITY_FRONT, "front"},
        {CVULayoutConfig::GRAVITY_BACK, "back"},
    };
    const char* name = "custom";
    // The first preset that matches on the three axes gives the name, so table order decides if
    // two presets share a vector. A mixture that matches none stays "custom".
    for (const Preset& preset : presets)
    {
        if (IsGravity(effective, preset.gravity))
        {
            name = preset.name;
            break;
        }
    }
    *out += WHITE;
    *out += name;
    *out += GREY;
    *out += " (";
    // A component is red if it is still unset after the fallback, which happens when neither
    // vector set that axis.
    for (int axis = 0; axis < 3; ++axis)
    {
        *out += effective[axis] >= -0.5f ? WHITE : RED;
        *out += Short(effective[axis], 1);
        if (axis < 2)
        {
            *out += GREY;
            *out += ", ";
        }
    }
    *out += GREY;
    *out += ")";
}

void SetVisibility(const std::list<CVUSceneNode*>& nodes, bool visible)
{
    for (CVUSceneNode* node : nodes)
    {
        if (node != nullptr)
        {
            node->Show(visible);
        }
    }
}

// Tests the mesh first, then a box from the node's origin to its size, so a node without a mesh
// can still be picked by its area. The ray is in world space; the box tests need it in the node's
// own space and hence the inverse of the world transform.
bool IsRayHittingNode(CVUSceneNode* node, const CVURay& ray, bool includeHidden)
{
    // A pick ray that no camera or render target has set points nowhere.
    if (node == nullptr || ray.GetUnit() == glm::vec3(0.0f))
    {
        return false;
    }
    glm::mat4 inverse;
    const bool invertible = CVUMatrixUtilities::SafeInverse(node->GetWorldTransform(), inverse);
    if (node->GetMesh())
    {
        // This test takes the ray as it is and needs no inverse, so it comes before the early exit
        // for transforms that can't be inverted.
        if (node->IsMeshHit(ray))
        {
            return true;
        }
        // With hidden nodes included, the mesh's bounding box is accepted as well when the mesh
        // test itself reports no hit.
        if (includeHidden && invertible &&
            CVUSceneNode::RayHitsPickableBox(node->GetMesh()->GetAxisAlignedBoundingBox(), ray.Transform(inverse),
                                             nullptr))
        {
            return true;
        }
    }
    // A transform such as a scale of 0 on one axis has no inverse, and the content of the matrix
    // must not be used then.
    if (!invertible)
    {
        return false;
    }
    CVUAABB sizeBox;
    sizeBox.SetCorners(glm::vec3(0.0f), node->GetSize());
    return CVUSceneNode::RayHitsPickableBox(sizeBox, ray.Transform(inverse), nullptr);
}

// Each pair of hex digits is tinted in the colour of its channel, so "#1E90FF" shows 1E in red, 90
// in green and FF in blue.
CVUString GetColorText(const CVUColor& colour)
{
    CVUString text(WHITE);
    text += "#";
    text += RED;
    text += HexByte(colour.GetRedByte());
    text += GREEN;
    text += HexByte(colour.GetGreenByte());
    text += BLUE;
    text += HexByte(colour.GetBlueByte());
    return text;
}

// Two opposite attachment corners are carried to the screen one by one and span the box.
// UpdateHighlightNodeFor() uses this both for the picked node and for the inspector's own view, so
// that the two boxes share one space.
CVUAABB GetScreenAABBForNode(CVUSceneNode* node)
{
    const glm::vec3 topLeft = CVULayoutUtility::GetAttachmentPosition(node, CVULayoutUtility::VU_ATTACHMENT_POSITION_TOP_LEFT);
    const glm::vec3 bottomRight =
        CVULayoutUtility::GetAttachmentPosition(node, CVULayoutUtility::VU_ATTACHMENT_POSITION_BOTTOM_RIGHT);
    CVUAABB box;
    box.SetCorners(CVUSceneNodeUtility::LocalToScreenSpace(node, topLeft, false),
                   CVUSceneNodeUtility::LocalToScreenSpace(node, bottomRight, false));
    return box;
}
} // namespace vuro_inspector

// ---------------------------------------------------------------------------
// The widget
// ---------------------------------------------------------------------------
using namespace vuro_inspector;

namespace
{
const char* const LOG_TAG = "CVUInspectorWidget";
const char* const WIDGET_TEMPLATE_NAME = "VuroEngineDevPanel_InspectorWidget";
const char* const HIGHLIGHT_NODE_NAME = "InspectorOutline";
const CVUColor& outOfBoundsColor = CVUColor::Cyan;
// Added on each side of the picked node's screen box before the change to view units, so the gap
// stays the same on screen whatever the view's scale.
const float fHighlightBufferPixels = 4.0f;
// The room below the box's lowest shown line, in the box's units.
const float fBoxPadding = 12.0f;
// The last resort for a gravity axis that neither the node's config nor a parent layout sets.
const glm::vec3 vDefaultGravityValue(0.0f, 0.0f, 0.0f);

// The text node of that name in the view, or null.
CVUTextSceneNode* FindText(CVUSceneView* view, const char* name)
{
    CVUSceneNode* node = view != nullptr ? view->GetNode(CVUString(name)) : nullptr;
    return node != nullptr ? VuDynamicCast<CVUTextSceneNode>(node) : nullptr;
}

// Reads colour codes such as GREY in the text. A view template that lacks the named node, or has
// another kind of node there, simply doesn't show the line.
void SetMarkedUp(CVUSceneView* view, const char* name, const CVUString& text)
{
    CVUTextSceneNode* node = FindText(view, name);
    if (node != nullptr)
    {
        node->SetMarkedUpText(text, nullptr, nullptr);
    }
}

// For text without colour codes, such as the bare numbers of the layout diagram.
void SetPlain(CVUSceneView* view, const char* name, const CVUString& text)
{
    CVUTextSceneNode* node = FindText(view, name);
    if (node != nullptr)
    {
        node->SetText(text);
    }
}

// The height that a point text's lines after its first take, in the node's
// units, as its text is laid out now; 0 for one line or no layout.
float ExtraLinesHeight(CVUTextSceneNode* text)
{
    // Text of the box type, single-line text and empty text add nothing to the column's height
    // here.
    if (text == nullptr || text->IsBoxType() || !text->GetMultiline() || text->GetText().IsEmpty())
    {
        return 0.0f;
    }
    const CVUSharedPtr<const CVUTextLayout>& layout = text->GetTextLayout(text->CreateTextRenderInfo());
    // The layout's line measures are in surface units, so they are divided by this scale to get
    // node units. The absolute value keeps the height positive in a mirrored node, and the check
    // below avoids dividing by zero.
    const float scale = std::fabs(text->GetWorldSurfaceScale().y);
    if (!layout || scale < EPSILON)
    {
        return 0.0f;
    }
    float height = 0.0f;
    // Starts at the second line because the template already leaves room for the first. Three
    // lines with a leading of 40 at a scale of 2 give (40 + 40) / 2 = 40 units.
    for (VU_UINT32 l = 1; l < layout->GetLineCount(); ++l)
    {
        const CVUTextLayoutLine* line = layout->GetTextLine(l);
        height += line != nullptr ? line->GetLeading() : 0.0f;
    }
    return height / scale;
}

void ShowNode(CVUSceneView* view, const char* name, bool show)
{
    CVUSceneNode* node = view->GetNode(CVUString(name));
    if (node != nullptr)
    {
        node->Show(show);
    }
}

// "(None)", "(No name)" or the node's name, for the parent lines.
void AppendRelative(const CVUSceneNode* relative, CVUString* out)
{
    if (relative == nullptr)
    {
        *out += RED;
        *out += "(None)";
    }
    else if (relative->GetName().IsEmpty())
    {
        *out += RED;
        *out += "(No name)";
    }
    else
    {
        *out += WHITE;
        *out += relative->GetName();
    }
}

void AppendFlag(const char* colour, const char* word, CVUString* out)
{
    *out += colour;
    *out += word;
    *out += GREY;
    *out += ", ";
}

CVUString FlagsLine(CVUSceneNode* node)
{
    CVUString text(GREY);
    text += "flags: ";
    if (node->GetClipping())
    {
        AppendFlag(WHITE, "clip", &text);
    }
    // This flag and the next are written for any node, so the text ends in ", " whatever the other
    // flags are. Cutting two characters at the end relies on that.
    AppendFlag(node->IsVisible() ? GREEN : RED, node->IsVisible() ? "visible" : "hidden", &text);
    const bool trulyVisible = node->IsTrulyVisible();
    AppendFlag(trulyVisible ? GREEN : RED, trulyVisible ? "w-visible" : "w-hidden", &text);
    if (node->GetMaskCount() > 0)
    {
        AppendFlag(WHITE, "mask", &text);
    }
    if (node->GetMesh())
    {
        AppendFlag(WHITE, "mesh", &text);
    }
    if (node->GetEffectCount() > 0)
    {
        AppendFlag(WHITE, "effect", &text);
    }
    if ((node->GetSpecialTypes() & VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE) != 0)
    {
        AppendFlag(WHITE, "nopick", &text);
    }
    CVUSceneView* view = VuDynamicCast<CVUSceneView>(node);
    if (view != nullptr && view->IsFocusable())
    {
        AppendFlag(WHITE, "focusable", &text);
    }
    if (node->IsFocusRoot())
    {
        AppendFlag(WHITE, "f-root", &text);
    }
    if (node->GetSceneManager() != nullptr && node->GetSceneManager()->GetViewWithFocus() == node)
    {
        AppendFlag(WHITE, "focused", &text);
    }
    // Drop the final ", ".
    text = text.Left(text.GetLength() - 2);
    return text;
}

// The texture in slot 0 of the node's material 0, or null.
CVUSharedPtr<CVUAssetTextureBase> FirstTexture(const CVUSceneNode* node)
{
    if (node->GetMaterialCount() == 0)
    {
        return CVUSharedPtr<CVUAssetTextureBase>();
    }
    // A material slot can hold null, so the material is checked before its texture is asked for.
    CVUSharedPtr<CVUMaterial> material = node->GetMaterial(0);
    return material ? material->GetTexture(0) : CVUSharedPtr<CVUAssetTextureBase>();
}

// One letter stands for both filters when they agree, "?" for a mixed pair and an empty text for a
// filter not listed. Together with WrapLetter() a linear, edge-clamped texture reads "[LC]".
const char* FilterLetter(const CVUAssetTextureBase::VU_TEXTURE_CONFIG& config)
{
    if (config.minFilter != config.magFilter)
    {
        return "?";
    }
    switch (config.minFilter)
    {
        case CVUAssetTextureBase::VU_MIN_MAG_FILTER_LINEAR:
            return "L";
        case CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST:
            return "N";
        default:
            return "";
    }
}

const char* WrapLetter(const CVUAssetTextureBase::VU_TEXTURE_CONFIG& config)
{
    if (config.wrapS != config.wrapT)
    {
        return "?";
    }
    switch (config.wrapS)
    {
        case CVUAssetTextureBase::VU_TEXTURE_WRAP_CLAMP_TO_EDGE:
            return "C";
        case CVUAssetTextureBase::VU_TEXTURE_WRAP_MIRRORED_REPEAT:
            return "M";
        case CVUAssetTextureBase::VU_TEXTURE_WRAP_REPEAT:
            return "R";
        default:
            return "";
    }
}

// g(v) of the margin and padding lines.
void AppendCubeOffset(const char* label, const CVULayoutConfig::CubeOffset& offset, CVUString* out)
{
    *out += GREY;
    *out += label;
    *out += "l:";
    *out += GetStringForFloat(offset.GetLeft(), 0.0f, 1, false);
    *out += GREY;
    *out += ", r:";
    *out += GetStringForFloat(offset.GetRight(), 0.0f, 1, false);
    *out += GREY;
    *out += ", t:";
    *out += GetStringForFloat(offset.GetTop(), 0.0f, 1, false);
    *out += GREY;
    *out += ", b:";
    *out += GetStringForFloat(offset.GetBottom(), 0.0f, 1, false);
    *out += "\n";
}

// Fill is tested before fit, and fit before the fixed value, so a constraint with several of them
// set shows the first in that order.
void AppendSizeLine(const char* label, const CVULayoutConfig::SizeConstraint& constraint, CVUString* out)
{
    *out += GREY;
    *out += label;
    if (constraint.fill)
    {
        *out += GREEN;
        *out += "fill parent";
    }
    else if (constraint.fit)
    {
        *out += RED;
        *out += "fit content";
    }
    else
    {
        AppendTextForLayoutValue(constraint.value, out);
    }
    // A limit below -0.5 is unset. One set limit is enough to print the pair: a minimum of -1 and
    // a maximum of 200 read "min: N/A, max: 200.0".
    if (constraint.minimum >= -0.5f || constraint.maximum >= -0.5f)
    {
        *out += GREY;
        *out += "\n    min: ";
        AppendTextForLayoutValue(constraint.minimum, out);
        *out += GREY;
        *out += ", max: ";
        AppendTextForLayoutValue(constraint.maximum, out);
    }
    else
    {
        *out += GREY;
        *out += ", ";
        *out += WHITE;
        *out += "no min/max";
    }
    *out += "\n";
}

// The four diagram numbers of a cube offset, or empty texts without one.
void SetDiagramNumbers(CVUSceneView* view, const char* const names[4], const CVULayoutConfig::CubeOffset* offset)
{
    // The order top, bottom, left, right must match the name arrays that ConfigureLayout() passes
    // in; otherwise numbers land on the wrong side of the diagram.
    const float values[4] = {offset != nullptr ? offset->GetTop() : 0.0f, offset != nullptr ? offset->GetBottom() : 0.0f,
                             offset != nullptr ? offset->GetLeft() : 0.0f, offset != nullptr ? offset->GetRight() : 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        // Without an offset the text is empty rather than "0", so a missing layout can be told
        // from a padding of zero.
        SetPlain(view, names[i], offset != nullptr ? CVUString::FromFloat(values[i], 6, false, false) : CVUString());
    }
}

// The vertical extent of what a subtree shows.
struct ShownRange
{
    // The limits start inverted, so the range counts as empty and the first Add() replaces both of
    // them.
    float top = std::numeric_limits<float>::max();
    float bottom = -std::numeric_limits<float>::max();

    bool IsEmpty() const { return top > bottom; }
    void Add(float a, float b)
    {
        // The two values may come in either order, which a negative scale in ShownRangeInParent()
        // depends on.
        top = std::min(top, std::min(a, b));
        bottom = std::max(bottom, std::max(a, b));
    }
    void Add(const ShownRange& other)
    {
        // An empty range must be skipped: its inverted limits would be sorted by the other Add()
        // and stretch this range over the whole span of float.
        if (!other.IsEmpty())
        {
            Add(other.top, other.bottom);
        }
    }
};

// What a node and its shown descendants draw, top to bottom, in its parent's
// units: a text's laid-out lines (with its current text), a mesh's box.
ShownRange ShownRangeInParent(CVUSceneNode* node)
{
    ShownRange own;
    // A hidden node returns an empty range without a look at its children, so sections switched
    // off by ReconfigureWidget() add no height to the box.
    if (!node->IsVisible())
    {
        return own;
    }
    CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(node);
    if (text != nullptr)
    {
        // Text is measured by its laid-out lines and not by its mesh, so that the range fits the
        // text set just before.
        if (!text->GetText().IsEmpty())
        {
            const VU_FLOAT_RECT rect = text->CalculateTightTextRect();
            if (rect.bottom > rect.top)
            {
                own.Add(rect.top, rect.bottom);
            }
        }
    }
    else if (node->GetMesh())
    {
        const CVUAABB& box = node->GetMesh()->GetAxisAlignedBoundingBox();
        own.Add(box.GetTopLeft().y, box.GetBottomRight().y);
    }
    // A child's result is already in this node's units, so it joins the node's own range before
    // the whole is mapped one level up.
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        own.Add(ShownRangeInParent(node->GetChild(i)));
    }
    ShownRange mapped;
    if (!own.IsEmpty())
    {
        // Moves the range into the parent's units by anchor, scale and position. An own range of 0
        // to 30 at position 100 with anchor 0 and scale 1 becomes 100 to 130; with scale -1 the
        // ends come out as 100 and 70, and Add() sorts them.
        const float position = node->GetPosition().y;
        const float anchor = node->GetAnchorPoint().y;
        const float scale = node->GetScale().y;
        mapped.Add(position + (own.top - anchor) * scale, position + (own.bottom - anchor) * scale);
    }
    return mapped;
}

// Layouts are read from views, so a null node, a plain node and a view without a layout give null
// alike.
CVULayout* LayoutOf(CVUSceneNode* node)
{
    CVUSceneView* view = node != nullptr ? VuDynamicCast<CVUSceneView>(node) : nullptr;
    return view != nullptr ? view->GetLayout() : nullptr;
}

} // namespace

CVUInspectorWidget::CVUInspectorWidget()
    : CVUDevWidgetWithView("Scene Tree Inspector", "View information about the pointed-to node."),
      m_pHighlightView(nullptr),
      m_bViewsOnly(false),
      m_bIncludeHidden(false),
      m_eMode(MODE_GENERAL_INFO),
      m_position(0, 0),
      m_pBox(nullptr),
      m_pBoxBackground(nullptr),
      m_bZoomPending(false),
      m_bZoomChangedAfterDraw(false),
      m_fFittedBoxHeight(0.0f),
      m_uPressedPointers(0),
      m_bPointerEventQueued(false)
{
    SetUsesConfigurationItems(true);
}

CVUInspectorWidget::~CVUInspectorWidget()
{
    m_ignoredNodes.clear();
    m_currentNode.Reset();
    m_highlightController.RemoveTimelines();
}

// The place of an item in this list is the index that OnConfigurationItemClicked() switches on: 0
// to 2 for the first three, 3 to 7 for the modes and 8 for clearing. Adding or moving an item
// means changing that switch too.
CVUDevWidget::ConfigurationItems CVUInspectorWidget::GetConfigurationButtonTitles() const
{
    ConfigurationItems items;
    items.emplace_back("Ignore Highlighted Node", "Ignores the pointed-to node and its children.");
    items.emplace_back(m_bViewsOnly ? "Inspect Nodes And Views" : "Inspect Views Only",
                       m_bViewsOnly ? "Currently, only views are inspected."
                                    : "Currently, both views and nodes are inspected.");
    items.emplace_back(m_bIncludeHidden ? "Inspect Visible Only" : "Inspect Visible And Hidden",
                       m_bIncludeHidden ? "Currently, both all nodes are inspected."
                                        : "Currently, only visible nodes are inspected.");
    struct ModeItem
    {
        const char* title;
        const char* subtitle;
    };
    // The rows must follow the values of MODE, because a row's number is compared with m_eMode
    // here and turned into a MODE on a click.
    static const ModeItem modes[] = {
        {"General Info", "Misc information about the pointed-to node."},
        {"Large Zoom", "A large 'zoomed' view of the cursor."},
        {"Properties", "The node and template properties."},
        {"Matrices", "The various matrices calculated by the node."},
        {"Layout", "Details about the layout of this node."},
    };
    for (int mode = 0; mode < 5; ++mode)
    {
        CVUString title(modes[mode].title);
        if (mode == m_eMode)
        {
            title += " [ACTIVE]";
        }
        items.emplace_back(title, CVUString(modes[mode].subtitle));
    }
    // The optional item comes last, so its presence shifts no other index.
    if (!m_ignoredNodes.empty())
    {
        items.emplace_back("Clear Ignored Nodes List", "Remove all nodes from the ignored nodes list.");
    }
    return items;
}

// Carries out the clicked item, then refreshes the widget and the panel's list of items. The
// list's titles depend on the state changed here, for instance the " [ACTIVE]" mark.
void CVUInspectorWidget::OnConfigurationItemClicked(int index)
{
    // The state follows the view's show/hide controller; read it afresh, as the
    // panel refreshes it only when it redraws its items.
    RefreshState();
    if (GetState() == STATE_INACTIVE)
    {
        SimulatePanelItemClicked();
    }
    switch (index)
    {
        case 0:
            if (m_currentNode)
            {
                // From here on FindNodeAt() passes over this node and what it holds, so the same
                // position finds what lies behind or around it. A repeated click can peel off one
                // layer after another.
                m_ignoredNodes.push_back(m_currentNode);
                UpdateForCurrentPosition();
                if (m_pParentPanel != nullptr)
                {
                    m_pParentPanel->Close();
                }
            }
            break;
        case 1:
            m_bViewsOnly = !m_bViewsOnly;
            break;
        case 2:
            m_bIncludeHidden = !m_bIncludeHidden;
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            // Undoes the offset of the mode items: index 6 gives 3, the row "Matrices".
            m_eMode = static_cast<MODE>(index - 3);
            break;
        case 8:
            m_ignoredNodes.clear();
            UpdateForCurrentPosition();
            break;
        default:
            break;
    }
    // The sections are switched before the update below, because the box is fitted to what is
    // visible at that time.
    ReconfigureWidget();
    UpdateForCurrentPosition();
    if (m_pParentPanel != nullptr)
    {
        m_pParentPanel->ReconfigureConfigurationSubpanel(this);
    }
}

bool CVUInspectorWidget::OnHandleActionInputs(int x, int y, int, unsigned char, VU_EVENT_TYPE type,
                                              unsigned char pointerId, bool)
{
    // The scene picks this event after the rebuild below, in the next frame:
    // a press must land on the box as it is drawn now, not as this event's
    // report would fit it, and its release on the same box as the press.
    const VU_UINT32 pointer = pointerId < 32 ? 1u << pointerId : 0u;
    // Bit n stands for pointer n. An id of 32 or more has an empty mask, since shifting a 32-bit
    // value that far is undefined, and so leaves the pressed set as it was.
    if (type == VU_ACTION_DOWN)
    {
        m_uPressedPointers |= pointer;
    }
    else if (type == VU_ACTION_UP)
    {
        m_uPressedPointers &= ~pointer;
    }
    // Set before the update, so that the box-height check inside it already knows of this event.
    m_bPointerEventQueued = true;
    UpdateForPosition(x, y);
    return false;
}

void CVUInspectorWidget::UpdateForPosition(int x, int y)
{
    m_position = glm::ivec2(x, y);
    UpdateForCurrentPosition();
}

// Shows the one section that belongs to the mode; large zoom replaces the main column as a whole.
// Must run after a change of m_eMode and before the box is fitted. ConfigureLayout() may still
// hide the layout section afterwards if no node is picked.
void CVUInspectorWidget::ReconfigureWidget()
{
    if (m_pView == nullptr)
    {
        return;
    }
    ShowNode(m_pView, "InspectorLargeZoomView", m_eMode == MODE_LARGE_ZOOM);
    ShowNode(m_pView, "InspectorMainColumn", m_eMode != MODE_LARGE_ZOOM);
    ShowNode(m_pView, "InspectorRegular", m_eMode == MODE_GENERAL_INFO);
    ShowNode(m_pView, "InspectorProperties", m_eMode == MODE_PROPERTIES);
    ShowNode(m_pView, "InspectorMatrices", m_eMode == MODE_MATRICES);
    ShowNode(m_pView, "InspectorLayout", m_eMode == MODE_LAYOUT);
}

// Redoes the whole report for the stored position. The order matters: texts are written first, as
// their line counts set the column's spacing, the spacing sets the box's height, and the height is
// applied only if no press is holding it.
void CVUInspectorWidget::UpdateForCurrentPosition()
{
    if (m_pView == nullptr)
    {
        return;
    }
    const int x = m_position.x;
    const int y = m_position.y;
    CVUString position(GREY);
    position += "x: ";
    position += WHITE;
    position += CVUString::FromValue(x);
    position += GREY;
    position += ", y: ";
    position += WHITE;
    position += CVUString::FromValue(y);
    SetMarkedUp(m_pView, "CursorPosition", position);

    CVUSceneNode* node = FindNodeAt(x, y);
    // Keeps the proxy and not the node, because the node can be deleted between updates;
    // OnUpdate() then reads null from the proxy and picks again.
    m_currentNode = node != nullptr ? node->GetSceneNodeProxy() : CVUSharedPtr<CVUSceneNodeProxy>();

    // The general and context lines are written in any mode, while the longer sections are filled
    // only when their mode shows them.
    WriteGeneralInfo(node);
    UpdateContextSensitiveInfo(node, FindText(m_pView, "Context"));
    switch (m_eMode)
    {
        case MODE_PROPERTIES:
            WriteProperties(node);
            break;
        case MODE_MATRICES:
            WriteMatrices(node);
            break;
        case MODE_LAYOUT:
            ConfigureLayout(node);
            break;
        default:
            break;
    }
    StackColumnEntries();
    FitBoxToContent();
    if (!IsBoxHeightHeld())
    {
        ResizeBoxToFit();
    }
    UpdateHighlightNodeFor(node);
    RequestZoomedView();
}

// Reads the pixels at once if the last frame is free of the panel, and otherwise leaves a request
// for OnDraw(). A new position during the wait needs no second request, since the read uses
// m_position at the time it happens.
void CVUInspectorWidget::RequestZoomedView()
{
    // The read-back reads the last frame drawn: while the panel is drawn over
    // the application (it closes with a fade after a configuration item), that
    // frame shows the panel and not the application under the position.
    if (m_pParentPanel != nullptr && m_pParentPanel->IsVisible())
    {
        m_bZoomPending = true;
        return;
    }
    m_bZoomPending = false;
    UpdateZoomedView(m_position.x, m_position.y);
}

// Finishes work that was put off: the box's new height, a picked node that has gone, and frames
// needed by the zoom. The base class's wish to redraw is kept, and the steps here can only add to
// it.
bool CVUInspectorWidget::OnUpdate(bool* skip)
{
    bool redraw = CVUDevWidgetWithView::OnUpdate(skip);
    // The events handed on before this update are picked after it: the box
    // takes its new height an update later, once no press is under way.
    if (!IsBoxHeightHeld() && ResizeBoxToFit())
    {
        redraw = true;
    }
    // A press that picks a node may also take it off the stage (a button that
    // changes screens), and a node may leave or be deleted with no pointer event
    // at all. The scene manager gives no notice of a subtree leaving its root,
    // so the picked node's ancestors are climbed once a frame: a few parent
    // pointers, and only while a node is picked and the inspector is on.
    if (m_pView != nullptr && m_currentNode)
    {
        // The root is asked for on each update, so a view that is no longer under one is handled
        // like a lost node.
        const CVUSceneNode* root = GetScenesRoot(m_pView);
        const CVUSceneNode* picked = m_currentNode->GetNode();
        // The root itself can be the picked node and isn't its own ancestor, so it is compared
        // separately; without that it would be picked anew on each update.
        if (root == nullptr || picked == nullptr || (picked != root && !root->IsAncestorOf(picked)))
        {
            UpdateForCurrentPosition();
            redraw = true;
        }
    }
    // A waiting read-back needs a frame drawn once the panel has gone; while
    // the panel is drawn its own updates draw the frames.
    const bool panelDrawn = m_pParentPanel != nullptr && m_pParentPanel->IsVisible();
    // Two cases need another frame: a read-back that waits for a picture without the panel, and a
    // zoom that OnDraw() changed after the current frame had been drawn. The second is cleared at
    // once, so it asks for one frame and not an endless run.
    if ((m_bZoomPending && !panelDrawn) || m_bZoomChangedAfterDraw)
    {
        m_bZoomChangedAfterDraw = false;
        redraw = true;
    }
    // Cleared at the end, so that the height checks above still ran with the events of this round
    // marked as queued.
    m_bPointerEventQueued = false;
    return redraw;
}

// The base class draws first; the read-back has to come after it.
void CVUInspectorWidget::OnDraw()
{
    CVUDevWidgetWithView::OnDraw();
    // The request stays set while the panel is visible, so a later draw takes it up.
    if (!m_bZoomPending || m_pView == nullptr || (m_pParentPanel != nullptr && m_pParentPanel->IsVisible()))
    {
        return;
    }
    // The scene has just been drawn without the panel: this frame is the
    // application's picture. The zoom and the sample show from the next frame.
    m_bZoomPending = false;
    UpdateZoomedView(m_position.x, m_position.y);
    m_bZoomChangedAfterDraw = true;
}

// Works out the height and stores it without touching the box. Keeping this apart from
// ResizeBoxToFit() lets the texts change during a press while the box stays where the pointer met
// it.
void CVUInspectorWidget::FitBoxToContent()
{
    if (m_pBoxBackground == nullptr)
    {
        return;
    }
    ShownRange shown;
    for (unsigned int i = 0; i < m_pBox->GetChildCount(); ++i)
    {
        CVUSceneNode* child = m_pBox->GetChild(i);
        // The background is left out because it is scaled to the box's height; counting it would
        // keep the box from shrinking again.
        if (child != m_pBoxBackground)
        {
            shown.Add(ShownRangeInParent(child));
        }
    }
    if (!shown.IsEmpty())
    {
        // Rounded up to whole units: a lowest line at 200.3 gives 212.3 with the padding, and so
        // 213. If nothing is shown, the earlier height remains.
        m_fFittedBoxHeight = std::ceil(shown.bottom + fBoxPadding);
    }
}

// Returns true only if the size changed, which OnUpdate() turns into a redraw. A fitted height of
// 0 means that nothing has been measured yet.
bool CVUInspectorWidget::ResizeBoxToFit()
{
    // Called at every update: the box and its background are kept from the
    // view's building, so that this is a compare of heights.
    if (m_pBoxBackground == nullptr || !(m_fFittedBoxHeight > 0.0f))
    {
        return false;
    }
    const glm::vec3& size = m_pBox->GetSize();
    // Differences of up to half a unit are ignored to spare needless layouts and redraws.
    if (!(std::fabs(size.y - m_fFittedBoxHeight) > 0.5f))
    {
        return false;
    }
    // The mesh is used without a check, which is sound because ConnectViewNodes() keeps a
    // background only if it has one.
    const CVUAABB& source = m_pBoxBackground->GetMesh()->GetAxisAlignedBoundingBox();
    const float sourceHeight = source.GetBottomRight().y - source.GetTopLeft().y;
    if (!(sourceHeight > 0.0f))
    {
        return false;
    }
    m_pBox->SetSize(glm::vec3(size.x, m_fFittedBoxHeight, size.z), true);
    // The background is stretched rather than resized: a mesh 100 units high gets a scale of 2.13
    // for a box of 213. The mesh's own height is the divisor, so repeated calls don't build on an
    // earlier scale.
    m_pBoxBackground->SetScaleY(m_fFittedBoxHeight / sourceHeight);
    return true;
}

// Pushes entries down by the extra lines of the texts above them. With entries at 0, 20 and 40 and
// a second text that needs 15 more, the third goes to 55. Positions are computed from the stored
// template heights, so running this again doesn't make the column drift.
void CVUInspectorWidget::StackColumnEntries()
{
    float shift = 0.0f;
    for (const std::pair<CVUSceneNode*, float>& entry : m_columnEntries)
    {
        CVUSceneNode* node = entry.first;
        const glm::vec3& position = node->GetPosition();
        if (position.y != entry.second + shift)
        {
            node->SetPosition(position.x, entry.second + shift, position.z);
        }
        // A hidden entry is still moved to its place but takes no room from those below. Its own
        // extra height is added after it is placed, because it affects what follows and not
        // itself.
        if (node->IsVisible())
        {
            shift += ExtraLinesHeight(VuDynamicCast<CVUTextSceneNode>(node));
        }
    }
}

void CVUInspectorWidget::WriteGeneralInfo(CVUSceneNode* node)
{
    static const char* const lines[] = {"Class", "Template", "Parent", "DrawParent", "Position", "Anchor",
                                        "Scale", "Size",     "Rotation", "Opacity",  "Flags"};
    if (node == nullptr)
    {
        CVUString name(GREY);
        name += "name: ";
        name += RED;
        name += "(No node at current position)";
        SetMarkedUp(m_pView, "Name", name);
        // Emptied one by one, so the values of the node picked before don't linger under the "no
        // node" message.
        for (const char* line : lines)
        {
            SetMarkedUp(m_pView, line, CVUString());
        }
        return;
    }
    CVUSceneView* view = VuDynamicCast<CVUSceneView>(node);

    CVUString text(GREY);
    text += "name: ";
    if (node->GetName().IsEmpty())
    {
        text += RED;
        text += "(No name)";
    }
    else
    {
        text += WHITE;
        text += node->GetName();
    }
    SetMarkedUp(m_pView, "Name", text);

    text = GREY;
    text += "class: ";
    text += WHITE;
    text += node->GetRuntimeTypeInfo().GetName();
    SetMarkedUp(m_pView, "Class", text);

    text = GREY;
    text += "tmplt: ";
    if (view == nullptr)
    {
        text += WHITE;
        text += "N/A";
    }
    else if (!view->GetViewTemplate())
    {
        text += RED;
        text += "(Unknown)";
    }
    else
    {
        text += WHITE;
        text += view->GetViewTemplate()->GetName();
    }
    SetMarkedUp(m_pView, "Template", text);

    text = GREY;
    text += "parent: ";
    AppendRelative(node->GetParent(), &text);
    SetMarkedUp(m_pView, "Parent", text);

    text = GREY;
    text += "d-parent: ";
    AppendRelative(node->GetDrawParent(), &text);
    SetMarkedUp(m_pView, "DrawParent", text);

    struct VectorLine
    {
        const char* node;
        const char* label;
        glm::vec3 value;
        float neutral;
        int precision;
    };
    // The fourth value is the neutral one for the tint and the fifth the number of decimals. Scale
    // is neutral at 1, the others at 0.
    const VectorLine vectors[] = {
        {"Position", "position: ", node->GetPosition(), 0.0f, 1},
        {"Anchor", "anchor: ", node->GetAnchorPoint(), 0.0f, 1},
        {"Scale", "scale: ", node->GetScale(), 1.0f, 2},
        {"Size", "size: ", node->GetSize(), 0.0f, 1},
        {"Rotation", "rotation: ", node->GetRotation(), 0.0f, 2},
    };
    for (const VectorLine& line : vectors)
    {
        text = GREY;
        text += line.label;
        text += GetStringForVec3(line.value, line.neutral, line.precision);
        SetMarkedUp(m_pView, line.node, text);
    }

    text = GREY;
    text += "opacity: ";
    text += GetStringForOpacity(node->GetLocalOpacity());
    text += GREY;
    text += ", w-opacity: ";
    text += GetStringForOpacity(node->GetCompositeOpacity());
    SetMarkedUp(m_pView, "Opacity", text);

    SetMarkedUp(m_pView, "Flags", FlagsLine(node));
}

// Builds the extra lines for nodes with a texture or a text. A node can have both, and then both
// blocks appear; a node with neither leaves the text empty.
void CVUInspectorWidget::UpdateContextSensitiveInfo(CVUSceneNode* node, CVUTextSceneNode* textNode)
{
    if (textNode == nullptr)
    {
        return;
    }
    if (node == nullptr)
    {
        textNode->SetText(CVUString());
        return;
    }
    CVUString text;
    CVUSharedPtr<CVUAssetTextureBase> texture = FirstTexture(node);
    if (texture)
    {
        const CVUAssetTextureBase::VU_TEXTURE_CONFIG& config = texture->GetConfiguration();
        const std::pair<VU_UINT32, VU_UINT32> size = texture->GetApproximateSize();
        text += GREY;
        text += "texture: (";
        text += WHITE;
        text += CVUString::FromValue(texture->GetWidth());
        text += GREY;
        text += " x ";
        text += WHITE;
        text += CVUString::FromValue(texture->GetHeight());
        text += GREY;
        text += ") (";
        text += WHITE;
        // The two parts of the size are 32-bit, so the first is widened before adding to keep the
        // sum from wrapping.
        text += FormatBytes(static_cast<unsigned long long>(size.first) + size.second);
        text += GREY;
        text += ") [";
        text += WHITE;
        text += FilterLetter(config);
        text += WrapLetter(config);
        text += GREY;
        text += "]\n";
    }
    CVUTextSceneNode* textScene = VuDynamicCast<CVUTextSceneNode>(node);
    if (textScene != nullptr)
    {
        const VU_FLOAT_RECT_REL glyphBox = textScene->CalculateGlyphBox();
        text += GREY;
        text += "text: type: ";
        text += WHITE;
        text += textScene->IsBoxType() ? "box" : "point";
        text += GREY;
        text += ", rect: (";
        text += WHITE;
        text += CVUString::FromValue(textScene->GetBoxWidth());
        text += GREY;
        text += ", ";
        text += WHITE;
        text += CVUString::FromValue(textScene->GetBoxHeight());
        text += GREY;
        text += ")\n  glyph: (x:";
        text += WHITE;
        text += CVUString::FromFloat(glyphBox.x, 1, false, false);
        text += GREY;
        text += ", y:";
        text += WHITE;
        text += CVUString::FromFloat(glyphBox.y, 1, false, false);
        text += GREY;
        text += ", w:";
        text += WHITE;
        text += CVUString::FromFloat(glyphBox.width, 1, false, false);
        text += GREY;
        text += ", h:";
        text += WHITE;
        text += CVUString::FromFloat(glyphBox.height, 1, false, false);
        text += ")\n";
    }
    // Drops the line break that ends the last block, so it doesn't count as a further line when
    // the text is measured.
    text.Trim();
    textNode->SetMarkedUpText(text, nullptr, nullptr);
}

// The node's own properties come first, followed by those of its view template if it is a view
// that has one. An empty set reads "(None)", which tells it apart from a missing template, where
// the second heading is left out.
void CVUInspectorWidget::WriteProperties(CVUSceneNode* node)
{
    CVUString text(GREY);
    text += "scene node properties:\n";
    text += WHITE;
    if (node != nullptr && !node->GetProperties().empty())
    {
        AppendProperties(node->GetProperties(), &text);
    }
    else
    {
        text += "  (None)\n";
    }
    CVUSceneView* view = node != nullptr ? VuDynamicCast<CVUSceneView>(node) : nullptr;
    if (view != nullptr && view->GetViewTemplate())
    {
        CVUSharedPtr<CVUViewTemplate> viewTemplate = view->GetViewTemplate()->GetTemplate();
        if (viewTemplate)
        {
            text += GREY;
            text += "view template properties:\n";
            text += WHITE;
            if (viewTemplate->GetProperties().empty())
            {
                text += "  (None)\n";
            }
            else
            {
                AppendProperties(viewTemplate->GetProperties(), &text);
            }
        }
    }
    text.Trim();
    SetMarkedUp(m_pView, "InspectorProperties", text);
}

void CVUInspectorWidget::WriteMatrices(CVUSceneNode* node)
{
    CVUString text;
    if (node != nullptr)
    {
        text += GREY;
        text += "Local transform:\n";
        AppendMatrix(node->GetLocalTransform(), &text);
        text += GREY;
        text += "World transform:\n";
        AppendMatrix(node->GetWorldTransform(), &text);
        if (node->GetMesh())
        {
            text += GREY;
            text += "Mesh transform:\n";
            AppendMatrix(node->GetMesh()->GetTransform(), &text);
        }
        // Finding a texture implies that material 0 exists and isn't null, which the matrix line
        // below relies on.
        if (FirstTexture(node))
        {
            text += GREY;
            text += "Texture #0 transform:\n";
            AppendMatrix(node->GetMaterial(0)->GetTextureMatrix(0), &text);
        }
    }
    SetMarkedUp(m_pView, "InspectorMatrices", text);
}

// Fills the layout diagram and the text beside it from three sources: the node's own config, the
// layout it applies to its children, and its parent's layout. Any of them may be missing, so each
// has its own fallback or blank.
void CVUInspectorWidget::ConfigureLayout(CVUSceneNode* node)
{
    CVUSceneNode* section = m_pView != nullptr ? m_pView->GetNode(CVUString("InspectorLayout")) : nullptr;
    if (section == nullptr)
    {
        return;
    }
    if (node == nullptr)
    {
        section->Hide();
        return;
    }
    section->Show();

    static const CVULayoutConfig defaultConfig;
    // Fetches without creating, so that looking at a node doesn't give it a config it didn't have.
    // A shared default config supplies the numbers instead, and the text says so in red.
    const CVULayoutConfig* ownConfig = node->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING);
    const CVULayoutConfig& config = ownConfig != nullptr ? *ownConfig : defaultConfig;
    CVULayout* layout = LayoutOf(node);
    CVULayout* parentLayout = LayoutOf(node->GetParent());

    CVUSceneNode* content = section->GetNode(CVUString("InspectorLayoutContent"));
    if (content != nullptr)
    {
        content->Show(layout != nullptr);
    }

    static const char* const margins[4] = {"MarginTop", "MarginBottom", "MarginLeft", "MarginRight"};
    static const char* const paddings[4] = {"PaddingTop", "PaddingBottom", "PaddingLeft", "PaddingRight"};
    static const char* const parentPaddings[4] = {"ParentPaddingTop", "ParentPaddingBottom", "ParentPaddingLeft",
                                                  "ParentPaddingRight"};
    SetDiagramNumbers(m_pView, margins, &config.GetMargin());
    SetDiagramNumbers(m_pView, paddings, layout != nullptr ? &layout->GetPadding() : nullptr);
    SetDiagramNumbers(m_pView, parentPaddings, parentLayout != nullptr ? &parentLayout->GetPadding() : nullptr);

    const CVULayoutConfig::SizeConstraints& constraints = config.GetSizeConstraints();
    // GetNodes() returns a list, since several nodes of the diagram can bear the same name and are
    // switched together.
    SetVisibility(section->GetNodes(CVUString("WidthFillParent")), constraints.width.fill);
    SetVisibility(section->GetNodes(CVUString("HeightFillParent")), constraints.height.fill);
    SetVisibility(section->GetNodes(CVUString("WidthFitContent")), constraints.width.fit);
    SetVisibility(section->GetNodes(CVUString("HeightFitContent")), constraints.height.fit);

    CVUString text(GREY);
    text += "(\\{color:#BB00FF}parent pad.";
    text += GREY;
    text += ", \\{color:#FFFF00}margin";
    text += GREY;
    text += ", \\{color:#FF0000}child pad.";
    text += GREY;
    text += ")\n";
    text += GREY;
    text += "size: ";
    text += GetStringForVec3(node->GetSize(), 0.0f, 1);
    SetMarkedUp(m_pView, "Size", text);

    text += "\n";
    text += GREY;
    text += "parent layout: ";
    text += WHITE;
    text += parentLayout != nullptr ? parentLayout->GetRuntimeTypeInfo().GetName() : CVUString("(none)");
    text += "\n\n";

    text += GREY;
    text += "LAYOUT CONFIG (applies to node):\n";
    if (ownConfig == nullptr)
    {
        text += RED;
        text += "  No layout config -- using defaults!\n";
    }
    AppendSizeLine("  width: ", constraints.width, &text);
    AppendSizeLine("  height: ", constraints.height, &text);
    text += GREY;
    text += "  gravity: ";
    // An axis that the node leaves open is filled from the parent's layout, and without one from
    // vDefaultGravityValue, so the line shows the gravity in effect and not just the stored one.
    AppendGravity(config.GetItemGravity(), parentLayout != nullptr ? parentLayout->GetGravity() : vDefaultGravityValue,
                  &text);
    text += "\n";
    AppendCubeOffset("  margins: ", config.GetMargin(), &text);
    text += GREY;
    text += "  flags: ";
    text += config.IsLayoutable() ? GREEN : RED;
    text += config.IsLayoutable() ? "layoutable" : "non-layoutable";
    if (config.IsBackground())
    {
        text += GREY;
        text += ", ";
        text += GREEN;
        text += "background";
    }
    text += "\n";
    const CVUAnimatingLayoutConfig* animating = VuDynamicCast<const CVUAnimatingLayoutConfig>(&config);
    if (animating != nullptr)
    {
        text += GREY;
        text += "  flags: ";
        text += animating->IsUsingAnimatedPosition() ? GREEN : RED;
        text += animating->IsUsingAnimatedPosition() ? "anim pos" : "no pos anim";
        text += GREY;
        text += ", ";
        text += animating->IsUsingAnimatedSize() ? GREEN : RED;
        text += animating->IsUsingAnimatedSize() ? "anim size" : "no size anim";
        text += "\n";
    }

    if (layout != nullptr)
    {
        text += "\n";
        text += GREY;
        text += "LAYOUT (applies to children):\n";
        text += GREY;
        text += "  layout: ";
        text += WHITE;
        text += layout->GetRuntimeTypeInfo().GetName();
        text += "\n";
        text += GREY;
        text += "  gravity: ";
        // A layout's gravity has nothing to fall back on, so it is passed as its own fallback and
        // unset axes stay visible in red.
        AppendGravity(layout->GetGravity(), layout->GetGravity(), &text);
        text += "\n";
        AppendCubeOffset("  padding: ", layout->GetPadding(), &text);
        text += GREY;
        text += "  reverse layers order ? ";
        text += layout->IsUsingReverseChildrenOrder() ? GREEN : RED;
        text += layout->IsUsingReverseChildrenOrder() ? "yes" : "no";
        text += "\n";
        const CVUAnimatingLayout* animatingLayout = VuDynamicCast<const CVUAnimatingLayout>(layout);
        if (animatingLayout != nullptr)
        {
            text += GREY;
            text += "  move time: ";
            text += WHITE;
            text += CVUString::FromValue(animatingLayout->GetMovingTimeMs());
            text += " ms";
            text += GREY;
            text += ", size time: ";
            text += WHITE;
            text += CVUString::FromValue(animatingLayout->GetSizingTimeMs());
            text += " ms\n";
            text += GREY;
            text += "  interpolator: ";
            text += WHITE;
            text += animatingLayout->GetTimeInterpolator() != nullptr
                        ? animatingLayout->GetTimeInterpolator()->GetRuntimeTypeInfo().GetName()
                        : CVUString("(none)");
            text += "\n";
        }
        const CVULinearLayout* linear = VuDynamicCast<const CVULinearLayout>(layout);
        if (linear != nullptr)
        {
            text += GREY;
            text += "  spacing: ";
            text += GetStringForFloat(linear->GetSpacing(), 0.0f, 1, true);
            text += GREY;
            text += ", ";
            text += linear->IsUsingJustify() ? GREEN : WHITE;
            text += linear->IsUsingJustify() ? "justify" : "no justify";
            text += "\n";
        }
    }
    text.Trim();
    SetMarkedUp(m_pView, "InspectorLayoutText", text);
}

// Builds a pick event for the position and searches from the scenes' root. The event carries the
// row counted from the top and, if there is a surface to measure against, from the bottom too.
CVUSceneNode* CVUInspectorWidget::FindNodeAt(int x, int y)
{
    if (m_pView == nullptr)
    {
        return nullptr;
    }
    // From the root above every staged scene, not from the top of the
    // inspector's own view, which is off the stage with a closed panel.
    CVUSceneNode* root = GetScenesRoot(m_pView);
    if (root == nullptr)
    {
        return nullptr;
    }
    CVUActionEvent event(VU_ACTION_PICK);
    event.SetX(x);
    event.SetY(y);
    CVUAppContext* context = CVUAppContext::PeekInstance();
    if (context != nullptr && context->GetSurface() != nullptr)
    {
        event.SetYFromBottom(context->GetSurface()->GetHeight() - y);
    }
    return FindNodeAt(root, event);
}

// Depth-first search that returns the topmost node hit, or null. The event is taken by value on
// purpose: each level turns its own copy into the node's space, so siblings start from their
// parent's ray and not from one changed by another branch.
CVUSceneNode* CVUInspectorWidget::FindNodeAt(CVUSceneNode* node, CVUActionEvent event)
{
    if (node == nullptr)
    {
        return nullptr;
    }
    // This and the next three checks drop the whole subtree, not just the node. Children of a
    // hidden, ignored or developer-panel node are therefore out of reach as well.
    if (!m_bIncludeHidden &&
        (!node->IsVisible() || !(node->GetCompositeOpacity() > CVUSceneNode::OPACITY_NOT_VISIBLE_EPSILON)))
    {
        return nullptr;
    }
    if (m_pParentPanel != nullptr && node == m_pParentPanel->GetPanelView())
    {
        return nullptr;
    }
    // Takes the size of the prefix without its closing zero. This works because the prefix is an
    // array; with a pointer, sizeof would give the pointer's size.
    static const size_t prefixLength = sizeof(CVUDevPanel::DEV_PANEL_ASSETS_PREFIX) - 1;
    if (node->GetName().ToStdString().compare(0, prefixLength, CVUDevPanel::DEV_PANEL_ASSETS_PREFIX) == 0)
    {
        return nullptr;
    }
    if (IsIgnoredNode(node))
    {
        return nullptr;
    }
    glm::vec3 nearPoint;
    glm::vec3 farPoint;
    // Must come before both the children and the node's own hit test, which use the ray it sets
    // up.
    node->UpdateEventForLocalSpace(&event, nearPoint, farPoint);
    // Later draw children lie on top, so the loop runs backwards and the first hit is the one seen
    // in front. Children come before the node itself, as they are drawn over it.
    for (unsigned int i = node->GetDrawChildCount(); i > 0; --i)
    {
        CVUSceneNode* found = FindNodeAt(node->GetDrawChild(i - 1), event);
        if (found != nullptr)
        {
            return found;
        }
    }
    if (!IsRayHittingNode(node, event.GetRay(), m_bIncludeHidden))
    {
        return nullptr;
    }
    // Tested after the children, so views inside a plain node are still found. When a plain node
    // is hit, the null lets the search go on to siblings drawn earlier and then to the enclosing
    // view.
    if (m_bViewsOnly && VuDynamicCast<CVUSceneView>(node) == nullptr)
    {
        return nullptr;
    }
    return node;
}

// An ignored node that has since been deleted leaves a proxy without a node, which matches
// nothing. Children aren't compared here; FindNodeAt() leaves them out by not entering the ignored
// node.
bool CVUInspectorWidget::IsIgnoredNode(CVUSceneNode* node) const
{
    for (const CVUSharedPtr<CVUSceneNodeProxy>& proxy : m_ignoredNodes)
    {
        if (proxy && proxy->GetNode() != nullptr && proxy->GetNode() == node)
        {
            return true;
        }
    }
    return false;
}

// Converts the picked node's screen box to the inspector view's units and sends the outline there.
// Without a node the outline is toggled off and keeps its last place, from which the next move
// starts.
void CVUInspectorWidget::UpdateHighlightNodeFor(CVUSceneNode* node)
{
    if (m_pHighlightView == nullptr)
    {
        return;
    }
    if (node == nullptr)
    {
        m_highlightController.ToggleOff();
        return;
    }
    m_highlightController.ToggleOn();

    const CVUAABB box = GetScreenAABBForNode(node);
    const glm::vec3 margin(fHighlightBufferPixels);
    const glm::vec3 boxMin = box.GetTopLeft() - margin;
    const glm::vec3 boxMax = box.GetBottomRight() + margin;

    const CVUAABB viewBox = GetScreenAABBForNode(m_pView);
    const glm::vec3 viewMin = viewBox.GetTopLeft();
    const glm::vec3 extent = viewBox.GetBottomRight() - viewMin;
    // A view without area on the screen gives no scale: the outline stays.
    if (!(extent.x > 0.0f) || !(extent.y > 0.0f) || !std::isfinite(extent.x) || !std::isfinite(extent.y))
    {
        return;
    }
    // View units per screen unit. A view 960 units wide that covers 1920 on screen gives 0.5, so a
    // node from 100 to 300 grows by the margin to 96 to 304 and ends up at 48 with a width of 104.
    glm::vec3 scale = m_pView->GetSize() / extent;
    // A flat view has no depth on the screen, so the division above is useless for z and its
    // result is replaced.
    scale.z = 1.0f;
    const glm::vec3 targetMin = (boxMin - viewMin) * scale;
    const glm::vec3 targetMax = (boxMax - viewMin) * scale;

    const glm::vec3& position = m_pHighlightView->GetPosition();
    const glm::vec3& size = m_pHighlightView->GetSize();
    // The animations start from the present place and size, so the outline glides on from wherever
    // an unfinished move has left it.
    m_pHighlightView->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_X, position.x, targetMin.x, 50, nullptr, true);
    m_pHighlightView->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_Y, position.y, targetMin.y, 50, nullptr, true);
    m_pHighlightView->StartPropertyAnimation(VU_NODE_PROPERTY_POSITION_Z, position.z, targetMin.z, 50, nullptr, true);
    m_pHighlightView->StartPropertyAnimation(VU_NODE_PROPERTY_SIZE_X, size.x, targetMax.x - targetMin.x, 50, nullptr,
                                             true);
    m_pHighlightView->StartPropertyAnimation(VU_NODE_PROPERTY_SIZE_Y, size.y, targetMax.y - targetMin.y, 50, nullptr,
                                             true);
    m_pHighlightView->StartPropertyAnimation(VU_NODE_PROPERTY_SIZE_Z, size.z, 1.0f, 50, nullptr, true);
}

// Reads a square of pixels around the position, paints over the part outside the surface, and
// shows the result as the zoom picture and as a one-pixel colour sample. Without a render target,
// a surface or a bitmap, the earlier picture stays.
void CVUInspectorWidget::UpdateZoomedView(int x, int y)
{
    if (m_pView == nullptr)
    {
        return;
    }
    CVUSharedPtr<CVURenderTarget> target;
    // Climbs to the top without stopping at the first target, so the outermost one wins: that is
    // the one holding the finished picture and not an inner view's.
    for (CVUSceneNode* node = m_pView; node != nullptr; node = node->GetParent())
    {
        CVUSharedPtr<CVURenderTarget> own = node->GetRenderTarget();
        if (own)
        {
            target = own;
        }
    }
    CVUAppContext* context = CVUAppContext::PeekInstance();
    if (!target || context == nullptr || context->GetSurface() == nullptr)
    {
        return;
    }
    // The side is odd, so there is one exact middle pixel: 11 gives 5 on either side and 31 gives
    // 15.
    const int side = m_eMode == MODE_LARGE_ZOOM ? 31 : 11;
    const int half = (side - 1) / 2;
    const int width = context->GetSurface()->GetWidth();
    const int height = context->GetSurface()->GetHeight();
    // The pointer's row counted from the bottom: row y from the top is row H - 1 - y.
    const int yFromBottom = height - 1 - y;
    CVUViewport viewport;
    viewport.Init(x - half, yFromBottom - half, side, side);
    CVUBitmap* bitmap = CVUGPUExportUtilities::ReadPixels(*target, viewport, false);
    if (bitmap == nullptr)
    {
        return;
    }
    const int vx = x - half;
    const int vy = yFromBottom - half;
    // Too far right: on a surface 1920 wide, x = 1918 gives vx = 1913, so columns 7 to 10 of the
    // 11 are beyond the edge and are painted.
    if (vx + side > width)
    {
        bitmap->Fill(outOfBoundsColor, VU_RECT{width - vx, 0, side, side});
    }
    // Too far left: x = 2 gives vx = -3, so the first three columns are painted.
    if (vx < 0)
    {
        bitmap->Fill(outOfBoundsColor, VU_RECT{0, 0, -vx, side});
    }
    // Rows count from the bottom, so this is the top edge: at height 1080, y = 2 gives vy = 1072
    // and rows 8 to 10 are painted.
    if (vy + side > height)
    {
        bitmap->Fill(outOfBoundsColor, VU_RECT{0, height - vy, side, side});
    }
    if (vy < 0)
    {
        bitmap->Fill(outOfBoundsColor, VU_RECT{0, 0, side, -vy});
    }
    // Read after the painting, so a position outside the surface gives the marker colour and not
    // undefined pixel data.
    const CVUColor colour = bitmap->GetPixel(half, half);

    CVUSharedPtr<CVUAssetTexture> zoom(new CVUAssetTexture(0));
    zoom->SetBitmap(bitmap);
    zoom->SetName("InspectorZoomedBitmap");
    // Nearest filtering keeps the enlarged pixels as sharp squares; a linear filter would blend
    // neighbours.
    zoom->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST);
    zoom->Prepare();
    CVUSceneNode* zoomNode = m_pView->GetNode(CVUString(m_eMode == MODE_LARGE_ZOOM ? "LargeZoom" : "ZoomedView"));
    if (zoomNode != nullptr && zoomNode->GetMaterialCount() > 0 && zoomNode->GetMaterial(0))
    {
        zoomNode->GetMaterial(0)->SetTexture(0, zoom, static_cast<VU_FLOAT*>(nullptr));
        // Row 0 of the bitmap is the lowest row on the screen, so the node is mirrored to show the
        // picture upright.
        zoomNode->SetScaleY(-1.0f);
    }

    SetMarkedUp(m_pView, "ColorText", GetColorText(colour));

    // A single pixel is enough for the sample, as the texture covers the node with one even
    // colour.
    CVUSharedPtr<CVUBitmap> sampleBitmap(new CVUBitmap());
    sampleBitmap->Create(1, 1);
    sampleBitmap->Fill(colour);
    CVUSharedPtr<CVUAssetTexture> sample(new CVUAssetTexture(CVUString(), CVUAsset::PATH_TYPE_NAME, 0));
    sample->SetBitmap(sampleBitmap);
    sample->SetName("InspectorSamplecolor");
    sample->Prepare();
    CVUSceneNode* sampleNode = m_pView->GetNode(CVUString("ColorSample"));
    if (sampleNode != nullptr && sampleNode->GetMaterialCount() > 0 && sampleNode->GetMaterial(0))
    {
        sampleNode->GetMaterial(0)->SetTexture(0, sample, static_cast<VU_FLOAT*>(nullptr));
    }
}

// Moves the box out of the way by switching its gravity between two opposite corners.
// RequestLayout() is needed for the new gravity to take effect.
void CVUInspectorWidget::OnInspectorClicked()
{
    CVUSceneNode* inspector = m_pView != nullptr ? m_pBox : nullptr;
    if (inspector == nullptr)
    {
        return;
    }
    // A press on the close button inside the box reaches the box too, after
    // the close button has begun to hide the view: a closing box stays put.
    RefreshState();
    if (GetState() != STATE_ACTIVE)
    {
        return;
    }
    // Unlike in ConfigureLayout(), a config is created if missing, because this one is about to be
    // changed.
    CVULayoutConfig* config = inspector->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE);
    if (config == nullptr)
    {
        return;
    }
    // An unset horizontal gravity is negative and so counts as left; the first click then sends
    // the box to the right.
    config->SetItemGravity(config->GetItemGravity().x <= 0.5f ? CVULayoutConfig::GRAVITY_TOP_RIGHT
                                                              : CVULayoutConfig::GRAVITY_BOTTOM_LEFT);
    inspector->RequestLayout();
}

// Returns a built and initialised view, or null after logging the reason. The nodes are connected
// last, when nothing can fail any more, so a view deleted on the way leaves no cached pointers
// behind.
CVUSceneView* CVUInspectorWidget::CreateView()
{
    CVUSharedPtr<CVUAssetViewTemplate> asset = CVUViewTemplate::GetViewTemplate(CVUString(WIDGET_TEMPLATE_NAME));
    if (!asset)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unable to locate view template for text widget.");
        return nullptr;
    }
    // The view's nodes need the panel's scene manager; a widget outside a panel has none.
    CVUSceneManager* manager = m_pParentPanel != nullptr ? m_pParentPanel->GetSceneManager() : nullptr;
    if (manager == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to init text widget.");
        return nullptr;
    }
    CVUSceneView* view = new CVUSceneView();
    // Named like every developer-panel node, so that no tool inspects it.
    view->SetName(CVUString(WIDGET_TEMPLATE_NAME));
    view->BuildFromTemplate(manager, asset);
    if (!view->Init())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to init text widget.");
        delete view;
        return nullptr;
    }
    ConnectViewNodes(view);
    return view;
}

// Looks up the nodes needed often once and keeps plain pointers, which hold until DeleteView(). A
// part missing from the template leaves a null that the methods using it check for.
void CVUInspectorWidget::ConnectViewNodes(CVUSceneView* view)
{
    m_columnEntries.clear();
    CVUSceneNode* column = view->GetNode(CVUString("InspectorMainColumn"));
    for (unsigned int i = 0; column != nullptr && i < column->GetChildCount(); ++i)
    {
        CVUSceneNode* entry = column->GetChild(i);
        // Stores the height set by the template, before StackColumnEntries() moves anything.
        m_columnEntries.emplace_back(entry, entry->GetPosition().y);
    }
    // Child order needn't be top to bottom, but stacking needs it. The stable sort leaves entries
    // at equal heights in child order.
    std::stable_sort(m_columnEntries.begin(), m_columnEntries.end(),
                     [](const std::pair<CVUSceneNode*, float>& a, const std::pair<CVUSceneNode*, float>& b) {
                         return a.second < b.second;
                     });
    CVUSceneNode* button = view->GetNode(CVUString("Inspector"));
    m_pBox = button;
    CVUSceneNode* background = button != nullptr ? button->GetNode(CVUString("InspectorBackground")) : nullptr;
    // A background without a mesh is treated as missing, which turns off both fitting and
    // resizing, since there is no height to scale from.
    m_pBoxBackground = background != nullptr && background->GetMesh() ? background : nullptr;
    CVUPushButtonView* pushButton = button != nullptr ? VuDynamicCast<CVUPushButtonView>(button) : nullptr;
    if (pushButton != nullptr)
    {
        pushButton->ButtonClicked.Connect(*this, &CVUInspectorWidget::OnInspectorClicked);
    }
    CVUSceneNode* outline = view->GetNode(CVUString(HIGHLIGHT_NODE_NAME));
    m_pHighlightView = outline != nullptr ? VuDynamicCast<CVUSceneView>(outline) : nullptr;
    if (m_pHighlightView != nullptr)
    {
        // The timeline belongs to the view, so the controller is told not to delete it. It then
        // starts in the off state, as no node has been picked yet.
        m_highlightController.SetTimelines(m_pHighlightView->GetTimeline(CVUString("Show")), nullptr,
                                           CVUAnimationToggleController::CALLER_OWNS);
        m_highlightController.ResetToState(CVUAnimationToggleController::OFF);
    }
    else
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "Could not locate highlight node.");
    }
}

void CVUInspectorWidget::DeleteView()
{
    // The pointers are cleared before the base class deletes the view, as they point into it.
    m_pHighlightView = nullptr;
    m_columnEntries.clear();
    m_pBox = nullptr;
    m_pBoxBackground = nullptr;
    m_bZoomPending = false;
    m_bZoomChangedAfterDraw = false;
    // Back to "not measured", so a view built later isn't resized to the old one's height.
    m_fFittedBoxHeight = 0.0f;
    CVUDevWidgetWithView::DeleteView();
    m_highlightController.SetTimelines(nullptr, nullptr, CVUAnimationToggleController::CALLER_OWNS);
}

void CVUInspectorWidget::OnInputCancelled()
{
    // The box is fitted at the next update.
    m_uPressedPointers = 0;
}

void CVUInspectorWidget::OnShow()
{
    if (m_pParentPanel != nullptr)
    {
        m_pParentPanel->Close();
    }
    // While the tool was off the panel handed it no pointer input: a press
    // it saw before has ended unseen, and holds no box shown now.
    m_uPressedPointers = 0;
    // Sections first, update second, as the box is fitted to what is visible. The panel was closed
    // just above, and if it is still fading the zoom waits for OnDraw().
    ReconfigureWidget();
    UpdateForCurrentPosition();
    if (m_pView != nullptr)
    {
        m_pView->SetIsFocusRoot(false);
    }
}
