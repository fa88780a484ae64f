/*
 * Draws a tinted, captioned outline over the scene node it is attached to, with a colour picked by
 * depth. Initialisation looks up the caption nodes and hands the "In" and "Out" timelines to a
 * toggle controller, which showing and dismissing then drive. Scale and bounding box callbacks
 * only request a layout; applying the measurements calls Update, which reads size, position and
 * name afresh from the parent. An animated dismissal ends with the view detaching and deleting
 * itself, so a caller must not keep using its pointer after that.
 */
#include "debug/VuOutlineView.h"

#include <glm/mat4x4.hpp>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuTextSceneNode.h"

VU_DEFINE_RTTI(CVUOutlineView);

// Shared by all outline views and filled on the first colour request.
std::vector<CVUColor> CVUOutlineView::m_vColors;

namespace
{
const char* const LOG_TAG = "OutlineView";

// The depth palette, packed alpha, blue, green, red from the most significant byte.
const unsigned int PALETTE[] = {0xFF008CFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                0xFFFFFF00u, 0xFFFF00FFu, 0xFF808080u};
const unsigned int PALETTE_SIZE = sizeof(PALETTE) / sizeof(PALETTE[0]);

// Marks the node and its whole subtree as never the target of a press.
void MakeNotInteractive(CVUSceneNode* node)
{
    // The flag is set node by node, so a child added after this walk does not get it.
    node->SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE);
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        MakeNotInteractive(node->GetChild(i));
    }
}

CVUString Triple(const char* label, const glm::vec3& v)
{
    CVUString text(label);
    text.Append(CVUString::FromValue(v.x));
    text.Append(CVUString(", "));
    text.Append(CVUString::FromValue(v.y));
    text.Append(CVUString(", "));
    text.Append(CVUString::FromValue(v.z));
    return text;
}
}  // namespace

CVUOutlineView::CVUOutlineView()
    : m_pName(nullptr),
      m_pNameShadow(nullptr),
      m_pPosition(nullptr),
      m_pPositionShadow(nullptr),
      m_pSize(nullptr),
      m_pSizeShadow(nullptr),
      m_bRemoveWhenHidden(false)
{
}

CVUOutlineView::~CVUOutlineView()
{
    // The timelines belong to the view; the controller only forgets them.
    m_ToggleController.RemoveTimelines();
}

void CVUOutlineView::GenerateColors()
{
    // Filling only once keeps the references handed out by GetColorForDepth valid, as the vector
    // does not grow again here.
    if (!m_vColors.empty())
    {
        return;
    }
    m_vColors.reserve(PALETTE_SIZE);
    for (unsigned int i = 0; i < PALETTE_SIZE; ++i)
    {
        CVUColor colour(PALETTE[i], CVUColor::ABGR);
        // Half transparency is set before the colour is stored, so it also becomes part of the hex
        // name that ConfigureForDepth builds.
        colour.SetAlpha(0.5f);
        m_vColors.push_back(colour);
    }
}

const CVUColor& CVUOutlineView::GetColorForDepth(unsigned int depth)
{
    // Must come before the modulo, which would divide by zero on an empty palette. Depths wrap
    // around: with seven colours, depth 9 gives index 2, the green entry.
    GenerateColors();
    return m_vColors[depth % m_vColors.size()];
}

bool CVUOutlineView::OnInit()
{
    SetProperty(CVUString("layoutable"), CVUString("false"));
    // An outline is drawn over its node, never pressed: a press (or a
    // driver's click) goes to what it would reach without outlines.
    MakeNotInteractive(this);
    m_pName = GetNode<CVUTextSceneNode>(CVUString("Placeholder-Name"));
    m_pNameShadow = GetNode<CVUTextSceneNode>(CVUString("Placeholder-NameShadow"));
    m_pPosition = GetNode<CVUTextSceneNode>(CVUString("Placeholder-Position"));
    m_pPositionShadow = GetNode<CVUTextSceneNode>(CVUString("Placeholder-PositionShadow"));
    m_pSize = GetNode<CVUTextSceneNode>(CVUString("Placeholder-Size"));
    m_pSizeShadow = GetNode<CVUTextSceneNode>(CVUString("Placeholder-SizeShadow"));
    CVUAbstractTimeline* out = GetTimeline(CVUString("Out"));
    if (out != nullptr)
    {
        m_ToggleController.SetTimelines(GetTimeline(CVUString("In")), out,
                                        CVUAnimationToggleController::CALLER_OWNS);
        // Posed as hidden before the signal is connected, so an end reported by this reset does
        // not reach the handler.
        m_ToggleController.ResetToState(CVUAnimationToggleController::OFF);
        m_ToggleController.AnimationEnded.Connect(*this, &CVUOutlineView::OnOutAnimationCompleted);
    }
    return true;
}

// Tints the direct children named "Color" with a one-texel texture. The texture is registered
// under the colour's hex name, so outlines whose depths map to the same colour share one asset
// instead of each creating their own.
void CVUOutlineView::ConfigureForDepth(unsigned int depth)
{
    const CVUColor& colour = GetColorForDepth(depth);
    const CVUString name = colour.ToHexString(CVUColor::RGBA);
    CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
    CVUSharedPtr<CVUAssetTexture> texture = assets->GetAsset(name).DynamicCast<CVUAssetTexture>();
    if (!texture)
    {
        CVUSharedPtr<CVUBitmap> bitmap(new CVUBitmap());
        bitmap->Create(1, 1);
        // Texels are drawn with premultiplied blending.
        bitmap->Fill(colour.GetPremultiplied());
        texture = CVUSharedPtr<CVUAssetTexture>(new CVUAssetTexture(CVUString(""), CVUAsset::PATH_TYPE_NAME, 0));
        texture->SetName(name);
        texture->SetBitmap(bitmap);
        if (!assets->AddAsset(texture))
        {
            // A developer tool never stops the application: the outline keeps
            // the texture it made, unregistered.
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Failed to add solid AE texture asset [%s] to asset management.",
                   name.GetData());
        }
    }
    const CVUSharedPtr<CVUAssetTextureBase> image = texture.StaticCast<CVUAssetTextureBase>();
    const CVUString colorName("Color");
    for (unsigned int i = 0; i < GetChildCount(); ++i)
    {
        CVUSceneNode* child = GetChild(i);
        if (child == nullptr || child->GetName() != colorName)
        {
            continue;
        }
        CVUSharedPtr<CVUMaterial> material = child->GetMaterial(0);
        if (material)
        {
            material->SetTexture(0, image, nullptr);
        }
    }
}

void CVUOutlineView::ShowOutline(bool animate)
{
    // Cancels a pending removal: an outline shown again while it is fading out must stay in the
    // tree.
    m_bRemoveWhenHidden = false;
    if (animate)
    {
        m_ToggleController.ToggleOn();
    }
    else
    {
        m_ToggleController.ResetToState(CVUAnimationToggleController::ON);
    }
}

void CVUOutlineView::Dismiss(bool animate)
{
    // Set before the toggle, so the flag is already in place whenever the end is reported. A
    // dismissal without animation leaves the view attached and hidden, ready for another
    // ShowOutline.
    m_bRemoveWhenHidden = animate;
    if (animate)
    {
        m_ToggleController.ToggleOff();
    }
    else
    {
        m_ToggleController.ResetToState(CVUAnimationToggleController::OFF);
    }
}

void CVUOutlineView::OnOutAnimationCompleted()
{
    // A pose without animation (a seek to an end) may still report an ended
    // timeline: only the end of an animated dismissal removes the view.
    if (m_ToggleController.GetState() != CVUAnimationToggleController::OFF || !m_bRemoveWhenHidden)
    {
        return;
    }
    // Cleared first, so that a further end signal before the deletion does nothing.
    m_bRemoveWhenHidden = false;
    CVUSceneNode* parent = GetParent();
    if (parent != nullptr)
    {
        parent->RemoveChild(this);
    }
    // Deletion is deferred because this handler runs from a signal of m_ToggleController, a member
    // of the view being destroyed.
    VuDeleteLater(this);
}

void CVUOutlineView::SetTextPair(CVUTextSceneNode* node, CVUTextSceneNode* shadow, const CVUString& text)
{
    // Only the main node's text is compared, so the shadow must be changed through here to stay in
    // step. Unchanged text is skipped, as this runs on each update.
    if (node == nullptr || node->GetText() == text)
    {
        return;
    }
    node->SetText(text);
    if (shadow != nullptr)
    {
        shadow->SetText(text);
    }
}

void CVUOutlineView::Update()
{
    CVUSceneNode* parent = GetParent();
    if (parent == nullptr)
    {
        return;
    }
    const glm::vec3& scale = GetScale();
    const glm::vec3& parentSize = parent->GetSize();
    // Dividing by the view's own scale makes the scaled result cover the parent exactly: a parent
    // 200 wide and a scale of 0.5 give a width of 400, drawn as 200. A zero scale gives zero size
    // instead of a division by zero.
    const float width = scale.x != 0.0f ? parentSize.x / scale.x : 0.0f;
    const float height = scale.y != 0.0f ? parentSize.y / scale.y : 0.0f;
    Measure(MeasureSpec::CreateExactlySpec(width), MeasureSpec::CreateExactlySpec(height),
            MeasureSpec::CreateExactlySpec(1.0f));
    SetSize(GetMeasuredSize(), true);

    const CVUSharedPtr<CVUMesh>& mesh = parent->GetMesh();
    if (mesh)
    {
        const glm::mat4& transform = mesh->GetTransform();
        // Column 3 of a glm matrix holds the translation, so the outline follows a mesh that is
        // offset from its node's origin.
        SetPosition(glm::vec3(transform[3][0], transform[3][1], transform[3][2]));
    }
    else
    {
        SetPosition(glm::vec3(0.0f));
    }

    if (m_pName != nullptr)
    {
        const CVUString& name = parent->GetName();
        SetTextPair(m_pName, m_pNameShadow, name.IsEmpty() ? CVUString("(No name)") : name);
    }
    if (m_pPosition != nullptr)
    {
        SetTextPair(m_pPosition, m_pPositionShadow, Triple("Pos: ", parent->GetPosition()));
    }
    if (m_pSize != nullptr)
    {
        SetTextPair(m_pSize, m_pSizeShadow, Triple("Size: ", parent->GetSize()));
    }
}

void CVUOutlineView::ApplyMeasurements()
{
    // Runs before the base class, so that it applies sizes measured from the parent's current
    // state.
    Update();
    CVUSceneView::ApplyMeasurements();
}

void CVUOutlineView::OnBoundingBoxesUpdated()
{
    RequestLayout();
}

void CVUOutlineView::OnWorldScaleUpdated()
{
    CVUSceneNode* parent = GetParent();
    if (parent != nullptr)
    {
        // The inverse scale cancels the parent's, so captions and borders keep their size on
        // screen: a surface scale of 2 gives 0.5 here. An axis with zero scale stays at zero.
        const glm::vec3& surface = parent->GetWorldSurfaceScale();
        SetScale(surface.x != 0.0f ? 1.0f / surface.x : 0.0f, surface.y != 0.0f ? 1.0f / surface.y : 0.0f,
                 surface.z != 0.0f ? 1.0f / surface.z : 0.0f);
    }
    // The size computed in Update depends on the scale, so a new scale needs a new layout.
    RequestLayout();
}

void CVUOutlineView::OnWorldSurfaceScaleUpdated()
{
    OnWorldScaleUpdated();
}
