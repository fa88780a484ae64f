/*
 * Places an image inside its node's box and keeps that placement current. Init takes the design
 * size from the node's size and reads the two modes from properties; later setters store a value
 * and lead to RecalculateMesh, which works out the image rectangle and its offset. Without
 * repetition the rectangle becomes the mesh transform; with repetition the mesh covers the node
 * and the rectangle moves into the texture matrix. Measure applies the same aspect rule to layout,
 * so both depend on the design size staying as Init left it.
 */
#include "scenetree/VuImageSceneNode.h"

#include <cmath>
#include <limits>

#include <glm/mat3x3.hpp>

#include "asset/VuAssetTextureBase.h"
#include "layout/VuLayout.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"

VU_DEFINE_RTTI(CVUImageSceneNode);

namespace
{
const char* const LOG_TAG = "CVUImageSceneNode";

// The tolerance is absolute, about 1.2e-7, so for values of 2 and more only equal floats pass as
// the same. The negated comparison makes NaN differ from everything, itself included, so a NaN
// size is not mistaken for an unchanged one.
bool Differs(float a, float b)
{
    return !(std::fabs(a - b) < std::numeric_limits<float>::epsilon());
}

bool IsZero(float value)
{
    return !Differs(value, 0.0f);
}

struct NamedMode
{
    const char* name;
    int mode;
};

// The first entry doubles as the fallback of ReadModeProperty, so reordering a table changes what
// an unrecognized value selects. Names have to be lower case, because the property value is
// lowered before the comparison.
const NamedMode SIZE_MODES[] = {{"stretch", CVUImageSceneNode::SIZE_MODE_STRETCH},
                                {"fill", CVUImageSceneNode::SIZE_MODE_FILL},
                                {"fit", CVUImageSceneNode::SIZE_MODE_FIT},
                                {"original-size", CVUImageSceneNode::SIZE_MODE_ORIGINAL_SIZE}};

const NamedMode REPEAT_MODES[] = {{"none", CVUImageSceneNode::REPEAT_MODE_NONE},
                                  {"tile", CVUImageSceneNode::REPEAT_MODE_TILE},
                                  {"mirror", CVUImageSceneNode::REPEAT_MODE_MIRROR},
                                  {"clamp", CVUImageSceneNode::REPEAT_MODE_CLAMP}};

// The mode a property names (compared in lower case), the first entry of the
// table for a value it does not name, which is logged; `mode` is left alone
// when the node has no such property.
template <size_t N>
void ReadModeProperty(const CVUImageSceneNode& node, const char* property, const NamedMode (&modes)[N], int* mode)
{
    CVUString value;
    if (!node.GetProperty(property, &value))
    {
        return;
    }
    value = value.ToLower();
    for (const NamedMode& entry : modes)
    {
        if (value == CVUString(entry.name))
        {
            *mode = entry.mode;
            return;
        }
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Unrecognized value for '%s' [%s], defaulting to '%s'", property,
           value.GetData(), modes[0].name);
    *mode = modes[0].mode;
}

// Whether fill or fit matches the node's width (else its height): fill when
// the node is relatively wider than the image, fit when it is narrower. The
// aspect ratios are compared cross-multiplied, so a zero height divides nothing.
bool MatchesWidth(CVUImageSceneNode::SIZE_MODE mode, const glm::vec3& size, const glm::vec3& original)
{
    // A 200 x 100 node with a 100 x 100 image gives node = 20000 and image = 10000: fill matches
    // the width and covers 200 x 200, fit matches the height and covers 100 x 100. Equal ratios
    // give false in both modes, which is harmless since either side then yields the same
    // rectangle.
    const float node = size.x * original.y;
    const float image = original.x * size.y;
    return mode == CVUImageSceneNode::SIZE_MODE_FILL ? node > image : image > node;
}
// A new wrap mode re-uploads the whole texture, so an unchanged one is not set again.
void SetWrap(CVUAssetTextureBase& texture, CVUAssetTextureBase::VU_TEXTURE_WRAP wrap)
{
    const CVUAssetTextureBase::VU_TEXTURE_CONFIG& config = texture.GetConfiguration();
    if (config.wrapS != wrap || config.wrapT != wrap)
    {
        texture.SetTextureWrap(wrap, wrap);
    }
}
}  // namespace

// The design size is zero until Init runs, so the effective size mode is stretch until then. An
// alignment of 0.5 centres the image on both axes.
CVUImageSceneNode::CVUImageSceneNode()
    : m_eSizeMode(SIZE_MODE_STRETCH),
      m_OriginalSize(0.0f),
      m_eRepeatMode(REPEAT_MODE_NONE),
      m_ImageScale(1.0f, 1.0f),
      m_ImageAlignment(0.5f, 0.5f)
{
}

CVUImageSceneNode::~CVUImageSceneNode() {}

bool CVUImageSceneNode::Init()
{
    if (!CVUSceneNode::Init())
    {
        return false;
    }
    // This has to follow the base Init, so that the size it leaves becomes the design size.
    // SetSize changes only m_Size afterwards, which keeps the image's aspect ratio fixed while the
    // node is resized.
    m_OriginalSize = m_Size;
    if (IsZero(m_OriginalSize.x) || IsZero(m_OriginalSize.y))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "Original size cannot be 0 (%f x %f): the image of '%s' stretches over the node",
               static_cast<double>(m_OriginalSize.x), static_cast<double>(m_OriginalSize.y), m_Name.GetData());
    }
    // The reader writes through an int pointer, so the enum passes through a local int. It starts
    // at the current mode, which therefore survives when the property is absent.
    int sizeMode = m_eSizeMode;
    ReadModeProperty(*this, "size-mode", SIZE_MODES, &sizeMode);
    m_eSizeMode = static_cast<SIZE_MODE>(sizeMode);
    int repeatMode = m_eRepeatMode;
    ReadModeProperty(*this, "repeat-mode", REPEAT_MODES, &repeatMode);
    m_eRepeatMode = static_cast<REPEAT_MODE>(repeatMode);
    return true;
}

void CVUImageSceneNode::SetSize(const glm::vec3& size, bool requestLayout)
{
    if (!Differs(size.x, m_Size.x) && !Differs(size.y, m_Size.y) && !Differs(size.z, m_Size.z))
    {
        return;
    }
    m_Size = size;
    // The mesh is updated before layout is requested and before SizeChanged, so whatever those
    // calls trigger finds the new size and a matching mesh.
    RecalculateMesh();
    if (requestLayout)
    {
        RequestLayout();
    }
    SizeChanged();
}

// Shared tail of the mode, scale and alignment setters. The layout request is needed because
// Measure does nothing while the layout is clean, and a size or repeat mode can change the
// measured size.
void CVUImageSceneNode::Changed()
{
    RequestLayout();
    RecalculateMesh();
}

void CVUImageSceneNode::SetSizeMode(SIZE_MODE mode)
{
    if (mode != m_eSizeMode)
    {
        m_eSizeMode = mode;
        Changed();
    }
}

void CVUImageSceneNode::SetRepeatMode(REPEAT_MODE mode)
{
    if (mode != m_eRepeatMode)
    {
        m_eRepeatMode = mode;
        Changed();
    }
}

void CVUImageSceneNode::SetImageScale(const glm::vec2& scale)
{
    if (!Differs(scale.x, m_ImageScale.x) && !Differs(scale.y, m_ImageScale.y))
    {
        return;
    }
    // This only warns: the scale is stored and applied all the same. The check runs here alone, so
    // choosing a repeat mode after the scale gives no warning.
    if (m_eRepeatMode != REPEAT_MODE_NONE && (Differs(scale.x, 1.0f) || Differs(scale.y, 1.0f)))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING,
               "An image scale other than (1, 1) gives undefined results with repeat mode %d", m_eRepeatMode);
    }
    m_ImageScale = scale;
    Changed();
}

void CVUImageSceneNode::SetImageAlignment(const glm::vec2& alignment)
{
    if (Differs(alignment.x, m_ImageAlignment.x) || Differs(alignment.y, m_ImageAlignment.y))
    {
        m_ImageAlignment = alignment;
        Changed();
    }
}

// Fill and fit divide by a design dimension, so a zero width or height selects stretch instead.
// The stored mode is not altered.
CVUImageSceneNode::SIZE_MODE CVUImageSceneNode::GetEffectiveSizeMode() const
{
    if (IsZero(m_OriginalSize.x) || IsZero(m_OriginalSize.y))
    {
        return SIZE_MODE_STRETCH;
    }
    return m_eSizeMode;
}

// Needs a mesh and a texture in slot 0 of material 0; without them it returns and changes nothing,
// but the fields keep their values for the next call. In the code below q is the size of the image
// rectangle and f its offset within the node.
void CVUImageSceneNode::RecalculateMesh()
{
    if (!m_pMesh)
    {
        return;
    }
    const CVUSharedPtr<CVUMaterial> material = GetMaterial(0);
    const CVUSharedPtr<CVUAssetTextureBase> texture =
        material ? material->GetTexture(0) : CVUSharedPtr<CVUAssetTextureBase>();
    if (!texture)
    {
        return;
    }
    const glm::vec3& s = m_Size;
    const glm::vec3& o = m_OriginalSize;
    const glm::vec2& k = m_ImageScale;
    const glm::vec2& a = m_ImageAlignment;
    glm::vec3 q(0.0f);
    glm::vec2 f(0.0f);
    const SIZE_MODE mode = GetEffectiveSizeMode();
    switch (mode)
    {
        case SIZE_MODE_STRETCH:
            q = glm::vec3(s.x * k.x, s.y * k.y, s.z);
            break;
        case SIZE_MODE_FILL:
        case SIZE_MODE_FIT:
            // For the 200 x 100 node and 100 x 100 image, fill gives q = (200, 200) and f.y = (100
            // - 200) * 0.5 = -50, so 50 units hang over at each end. Alignment 0 puts the offset
            // at 0, and 1 lines up the far edges.
            if (MatchesWidth(mode, s, o))
            {
                q = glm::vec3(s.x * k.x, (s.x * o.y / o.x) * k.y, s.z);
                f.y = (s.y - q.y) * a.y;
            }
            else
            {
                q = glm::vec3((s.y * o.x / o.y) * k.x, s.y * k.y, s.z);
                f.x = (s.x - q.x) * a.x;
            }
            break;
        case SIZE_MODE_ORIGINAL_SIZE:
            q = glm::vec3(o.x * k.x, o.y * k.y, o.z);
            f = glm::vec2((s.x - q.x) * a.x, (s.y - q.y) * a.y);
            break;
    }

    glm::mat3 textureMatrix(1.0f);
    if (m_eRepeatMode == REPEAT_MODE_NONE)
    {
        SetWrap(*texture, CVUAssetTextureBase::VU_TEXTURE_WRAP_CLAMP_TO_EDGE);
    }
    else
    {
        CVUAssetTextureBase::VU_TEXTURE_WRAP wrap = CVUAssetTextureBase::VU_TEXTURE_WRAP_CLAMP_TO_EDGE;
        if (m_eRepeatMode == REPEAT_MODE_TILE)
        {
            wrap = CVUAssetTextureBase::VU_TEXTURE_WRAP_REPEAT;
        }
        else if (m_eRepeatMode == REPEAT_MODE_MIRROR)
        {
            wrap = CVUAssetTextureBase::VU_TEXTURE_WRAP_MIRRORED_REPEAT;
        }
        SetWrap(*texture, wrap);
        // An image without a design size shows its whole texture once over
        // its rectangle; an empty rectangle or texture samples one texel.
        const float width = static_cast<float>(texture->GetWidth());
        const float height = static_cast<float>(texture->GetHeight());
        const bool hasDesignSize = !IsZero(o.x) && !IsZero(o.y);
        const glm::vec2 design = hasDesignSize ? glm::vec2(o) : glm::vec2(width, height);
        // These are texture coordinates per node unit. Fit a 100 x 100 image and texture into a
        // 200 x 50 node: q.x = 50, f.x = 75 and u = (100 / 50) / 100 = 0.02. The matrix then
        // scales by 200 * 0.02 = 4 and shifts by -1.5, so coordinates run from -1.5 to 2.5 and the
        // aligned copy sits at 75 to 125.
        const float u = IsZero(q.x) || width <= 0.0f ? 0.0f : (design.x / q.x) / width;
        const float v = IsZero(q.y) || height <= 0.0f ? 0.0f : (design.y / q.y) / height;
        textureMatrix[0][0] = s.x * u;
        textureMatrix[1][1] = s.y * v;
        textureMatrix[2][0] = -f.x * u;
        textureMatrix[2][1] = -f.y * v;
        // The texture matrix now carries the placement, so the mesh takes the whole node at offset
        // 0. Doing this earlier would lose the rectangle the matrix is computed from.
        q = s;
        f = glm::vec2(0.0f);
    }
    // Without repetition the matrix is the identity, which also replaces the one left by an
    // earlier repeat mode.
    material->SetTexture(0, texture, textureMatrix);

    // Starting from the current transform preserves the entries not written here, such as the z
    // translation. The diagonal receives full sizes, so a mesh one unit wide becomes q.x wide.
    glm::mat4 transform = m_pMesh->GetTransform();
    transform[0][0] = q.x;
    transform[1][1] = q.y;
    transform[2][2] = q.z;
    transform[3][0] = f.x;
    transform[3][1] = f.y;
    m_pMesh->SetTransform(transform);
    SetDirtyFlag(DIRTY_MESH);
}

void CVUImageSceneNode::Measure(const MeasureSpec& width, const MeasureSpec& height, const MeasureSpec& depth)
{
    if (m_eLayoutDirtyFlag == LAYOUT_CLEAN)
    {
        return;
    }
    GetLayoutConfig(LAYOUT_CONFIG_FETCH_OR_CREATE);
    glm::vec3 d = CVULayout::GetDefaultSize(this, width, height, depth);
    // A repeating image keeps the default size, since it covers whatever box it gets. Otherwise
    // the box shrinks or grows to the image's shape: a 200 x 100 default with a 100 x 100 design
    // size measures 100 x 100 for fit and 200 x 200 for fill. The image scale plays no part.
    if (m_eRepeatMode == REPEAT_MODE_NONE)
    {
        const SIZE_MODE mode = GetEffectiveSizeMode();
        const glm::vec3& o = m_OriginalSize;
        if (mode == SIZE_MODE_FILL || mode == SIZE_MODE_FIT)
        {
            if (MatchesWidth(mode, d, o))
            {
                d.y = d.x * o.y / o.x;
            }
            else
            {
                d.x = d.y * o.x / o.y;
            }
        }
        else if (mode == SIZE_MODE_ORIGINAL_SIZE)
        {
            d = o;
        }
    }
    m_MeasuredSize = d;
    // Each child is offered its own current size as the upper limit; the results do not feed back
    // into this node's measured size.
    for (CVUSceneNode* child : m_vChildren)
    {
        const glm::vec3& size = child->GetSize();
        child->Measure(MeasureSpec::CreateUpToSpec(size.x), MeasureSpec::CreateUpToSpec(size.y),
                       MeasureSpec::CreateUpToSpec(size.z));
    }
}
