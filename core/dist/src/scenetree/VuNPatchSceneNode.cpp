/*
 * Draws a stretchable bitmap with a mesh built for the size and scale at which it appears. A new
 * bitmap, a new size and a new world surface scale all end in RebuildMesh, which asks the mesh
 * factory for a replacement and installs it. The m_bSized flag decides whether the node's size or
 * the bitmap's natural size governs the mesh. The ScaleTo methods leave that size alone and set
 * the node's scale instead.
 */
#include "scenetree/VuNPatchSceneNode.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "graphics/VuBitmapNPatch.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"

VU_DEFINE_RTTI(CVUNPatchSceneNode);

namespace
{
const char* const LOG_TAG = "CVUNPatchSceneNode";

bool Differs(float a, float b)
{
    return !(std::fabs(a - b) < std::numeric_limits<float>::epsilon());
}
}  // namespace

CVUNPatchSceneNode::CVUNPatchSceneNode() : m_bSized(false)
{
    m_uNodeType = VU_SCENE_NODE_TYPE_NPATCH;
}

CVUNPatchSceneNode::~CVUNPatchSceneNode() {}

bool CVUNPatchSceneNode::Init()
{
    if (!CVUSceneNode::Init())
    {
        return false;
    }
    // A bitmap set before Init overrides the size the base Init left: the node takes the bitmap's
    // own dimensions and counts as sized.
    if (m_pNPatch)
    {
        m_Size = glm::vec3(static_cast<float>(m_pNPatch->GetWidth()), static_cast<float>(m_pNPatch->GetHeight()),
                           0.0f);
        m_bSized = true;
    }
    return true;
}

// The node's size is not touched, so a node already sized stretches the new bitmap into its
// present box.
void CVUNPatchSceneNode::SetNPatch(const CVUSharedPtr<CVUBitmapNPatch>& npatch)
{
    m_pNPatch = npatch;
    RebuildMesh(GetWorldSurfaceScale());
}

void CVUNPatchSceneNode::SetSize(const glm::vec3& size, bool requestLayout)
{
    if (!Differs(size.x, m_Size.x) && !Differs(size.y, m_Size.y) && !Differs(size.z, m_Size.z))
    {
        return;
    }
    m_Size = size;
    RebuildMesh(GetWorldSurfaceScale());
    m_bSized = true;
    if (requestLayout)
    {
        RequestLayout();
    }
    SizeChanged();
}

void CVUNPatchSceneNode::WorldSurfaceScaleUpdated()
{
    // The base class goes first, so that the scale read on the next line is the updated one.
    CVUSceneNode::WorldSurfaceScaleUpdated();
    RebuildMesh(GetWorldSurfaceScale());
}

// Ratio of node size to bitmap size: a 100 x 50 bitmap in a 300 x 50 node gives 3 and 1. Depth is
// divided by 1 and passes through unchanged. A missing or empty bitmap gives ones, which avoids a
// division by zero.
glm::vec3 CVUNPatchSceneNode::GetSizeScaleAdjustment() const
{
    if (!m_pNPatch || m_pNPatch->GetWidth() <= 0 || m_pNPatch->GetHeight() <= 0)
    {
        return glm::vec3(1.0f);
    }
    return m_Size / glm::vec3(static_cast<float>(m_pNPatch->GetWidth()), static_cast<float>(m_pNPatch->GetHeight()),
                              1.0f);
}

void CVUNPatchSceneNode::RebuildMesh(const glm::vec3& scale)
{
    if (!m_pNPatch)
    {
        return;
    }
    const glm::vec3 adjustment = GetSizeScaleAdjustment();
    // The factory needs the full magnification: a world scale of 2 with a size ratio of 3 asks for
    // 6. Mirrored nodes have negative scales, hence the absolute values in the call.
    const glm::vec3 total = m_bSized ? scale * adjustment : scale;
    CVUMeshFactory* factory = CVURenderSystem::GetInstance()->GetMeshFactory();
    CVUSharedPtr<CVUMesh> mesh = factory->CreateNPatchMesh(m_pNPatch, std::fabs(total.x), std::fabs(total.y));
    if (!mesh)
    {
        // The factory has said why; the node keeps drawing its current mesh.
        return;
    }
    if (m_bSized)
    {
        // Only the size ratio goes into the mesh transform; the world scale was passed to the
        // factory alone.
        glm::mat4 transform = mesh->GetTransform();
        transform[0][0] *= adjustment.x;
        transform[1][1] *= adjustment.y;
        transform[2][2] *= adjustment.z;
        mesh->SetTransform(transform);
    }
    SetMesh(mesh);
}

void CVUNPatchSceneNode::ScaleToSize(const glm::vec2& size)
{
    glm::vec2 scale(1.0f);
    if (m_pNPatch)
    {
        // The natural bitmap size is the base: 200 x 100 on a 100 x 50 bitmap sets a scale of 2 on
        // both axes. Without a bitmap the scale is reset to 1.
        scale = glm::vec2(size.x / static_cast<float>(m_pNPatch->GetWidth()),
                          size.y / static_cast<float>(m_pNPatch->GetHeight()));
    }
    else
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "CVUNPatchSceneNode::ScaleToSize requires a valid NPatch Bitmap");
    }
    SetScale(scale.x, scale.y, 1.0f);
}

void CVUNPatchSceneNode::ScaleToWidth(float width)
{
    float x = 1.0f;
    if (m_pNPatch)
    {
        x = width / static_cast<float>(m_pNPatch->GetWidth());
    }
    else
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "CVUNPatchSceneNode::ScaleToWidth requires a valid NPatch Bitmap");
    }
    // The vertical scale is preserved, while depth is set to 1.
    SetScale(x, m_Scale.y, 1.0f);
}

void CVUNPatchSceneNode::ScaleToHeight(float height)
{
    // Unlike the other two ScaleTo methods, this one ends the process when there is no bitmap.
    if (!m_pNPatch)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: Invalid m_pNPatch pointer");
        abort();
    }
    SetScale(m_Scale.x, height / static_cast<float>(m_pNPatch->GetHeight()), 1.0f);
}
