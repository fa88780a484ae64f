/*
 * Shows a player's video inside the scene by means of one child node, scaled to keep the picture's
 * proportions. SetVideoSurface attaches a surface and gives the node either the surface's own
 * material or a one-texel placeholder, depending on whether the surface renders to texture. Size
 * signals and the end of each update then refit the node, and for platform surfaces the resulting
 * screen rectangle is passed on. The surface is held through its proxy, so both update steps first
 * check whether it has been destroyed. Init must succeed before a surface is set.
 */
#include "player/VuVideoSurfaceView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/mat4x4.hpp>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "player/VuVideoSurface.h"
#include "player/VuVideoSurfacePlatform.h"
#include "player/VuVideoSurfaceTexture.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "utility/VuAABB.h"
#include "utility/VuColor.h"
#include "utility/VuRect.h"

VU_DEFINE_RTTI(CVUVideoSurfaceView);

namespace
{
const char* const LOG_TAG = "CVUVideoSurfaceView";
const VU_INT32 FIT_LETTERBOX = 1;

bool RendersToTexture(const CVUVideoSurface* surface)
{
    return (surface->GetCapabilities() & CVUVideoSurface::RENDER_TO_TEXTURE) != 0;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3. A plain cast would cut -0.6 to 0, where
// this gives -1.
int RoundHalfAway(float value)
{
    return static_cast<int>(std::lround(value));
}
}  // namespace

CVUVideoSurfaceView::CVUVideoSurfaceView()
    : m_pVideoNode(nullptr), m_bTextureMode(false), m_nFitMode(FIT_LETTERBOX)
{
}

CVUVideoSurfaceView::~CVUVideoSurfaceView()
{
    // The surface belongs to its player; the video node goes with the children.
    m_pVideoSurface.Reset();
}

// The base class comes first, and a failure there leaves the view without a video node. The node's
// name is derived from the view's, so a view called "Main" gets "Main_VideoNode".
bool CVUVideoSurfaceView::Init()
{
    if (!CVUSceneView::Init())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Base class initialization failed");
        return false;
    }
    m_pVideoNode = new CVUSceneNode();
    m_pVideoNode->SetSceneManager(GetSceneManager());
    CVUString name(GetName());
    name += "_VideoNode";
    m_pVideoNode->SetName(name);
    const glm::vec3& size = GetSize();
    m_pVideoNode->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(size.x, size.y, true));
    AddChild(m_pVideoNode);
    return true;
}

// Swaps the surface in a fixed order: detach from the old one, take the new proxy, dress the node,
// then connect and fit. Passing null stops after the detaching.
void CVUVideoSurfaceView::SetVideoSurface(CVUVideoSurface* surface)
{
    // Has to happen before the proxy is dropped, since the old surface is reached through it.
    if (CVUVideoSurface* previous = GetVideoSurface())
    {
        previous->SizeChanged.Disconnect(*this, &CVUVideoSurfaceView::SurfaceSizeChanged);
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Replacing video surface on view [%s]", GetName().GetData());
    }
    m_pVideoSurface.Reset();
    if (surface == nullptr)
    {
        m_bTextureMode = false;
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "Setting video surface on view [%s] to null", GetName().GetData());
        return;
    }
    m_pVideoSurface = surface->GetProxy();
    if (m_pVideoNode == nullptr)
    {
        // Checked before the node is touched.
        SurfaceSizeChanged(surface->GetSize());
    }
    // ForgetDestroyedSurface may have hidden the node when an earlier surface went away.
    m_pVideoNode->Show();
    if (RendersToTexture(surface))
    {
        if (!ApplyVideoToNode(m_pVideoNode, static_cast<CVUVideoSurfaceTexture*>(surface)))
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                   "[%s[ could not apply texture from given surface even though surface reports that it can render "
                   "to texture.",
                   GetName().GetData());
        }
        const CVUSharedPtr<CVUMaterial> material = m_pVideoNode->GetMaterial(0);
        if (material)
        {
            material->SetBlendMode(CVURenderSystem::VU_BLEND_PREMULTIPLIED);
        }
        m_bTextureMode = true;
    }
    else
    {
        // The scene does not draw a platform surface's picture; it only fills the video area with
        // this single texel, black or transparent. With blending off, the transparent texel
        // replaces what was drawn beneath it instead of leaving it visible.
        const bool opaque = (surface->GetCapabilities() & CVUVideoSurface::OPAQUE_BACKGROUND) != 0;
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        material->SetShaderProgram(CVUSystemAssetHelper::GetAssetProgramRGB());
        CVUSharedPtr<CVUBitmap> texel(new CVUBitmap());
        texel->Create(1, 1);
        texel->Fill(opaque ? CVUColor::Black : CVUColor::Transparent);
        CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture(0));
        texture->SetBitmap(texel);
        CVUFramework::GetInstance()->GetAssetManager()->AddAsset(texture);
        material->SetTexture(0, texture, static_cast<VU_FLOAT*>(nullptr));
        material->SetBlendMode(opaque ? CVURenderSystem::VU_BLEND_SUBTRACT_ALPHA : CVURenderSystem::VU_BLEND_NONE);
        m_pVideoNode->SetMaterial(material, 0);
        m_bTextureMode = false;
    }
    // SetSize emits only when the size changes, so a size the surface already has would not be
    // signalled. The direct call below does the first fit.
    surface->SizeChanged.Connect(*this, &CVUVideoSurfaceView::SurfaceSizeChanged, VU_CONNECTION_AUTOMATIC);
    SurfaceSizeChanged(surface->GetSize());
}

// Puts the surface's material into slot 0 of the node. The material is shared, not copied, so
// changes made to it through the node also affect the surface.
bool CVUVideoSurfaceView::ApplyVideoToNode(CVUSceneNode* node, CVUVideoSurfaceTexture* surface)
{
    if (node == nullptr || surface == nullptr)
    {
        const char* what = node != nullptr    ? "Video surface is null"
                           : surface != nullptr ? "Video node is null"
                                                : "Video node and surface are null.";
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Nothing to do. %s", what);
        return false;
    }
    if (!RendersToTexture(surface))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "Material extraction failed. Video surface capabilities do not support render to texture");
        return false;
    }
    const CVUSharedPtr<CVUMaterial>& material = surface->GetMaterial();
    if (!material)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Material extraction failed. Video surface returned a null material.");
        return false;
    }
    node->SetMaterial(material, 0);
    return true;
}

// Aborts if there is no video node, which SetVideoSurface relies on to stop before it uses the
// node.
void CVUVideoSurfaceView::SurfaceSizeChanged(const glm::ivec2& size)
{
    if (m_pVideoNode == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Surface size updated, but we don't have a video node. Did you call Init()?");
        abort();
    }
    // The argument only decides whether to fit; the ratio is read back from the surface. A height
    // of 0 means no usable size yet, and fitting then would use the fallback ratio of 1 and force
    // a square.
    if (size.y > 0 && m_nFitMode == FIT_LETTERBOX)
    {
        LetterboxVideo(GetVideoAspectRatio(), GetViewWorldAspectRatio());
    }
}

// A proxy that is set but points to no surface means the surface was destroyed; an empty proxy
// means none was attached. Only the first case needs clearing up, and resetting the proxy makes it
// run once.
void CVUVideoSurfaceView::ForgetDestroyedSurface()
{
    if (!m_pVideoSurface || m_pVideoSurface->m_pSurface != nullptr)
    {
        return;
    }
    m_pVideoSurface.Reset();
    m_bTextureMode = false;
    if (m_pVideoNode != nullptr)
    {
        m_pVideoNode->Hide();
    }
    VU_LOG(LOG_TAG, VU_LOG_SEVERITY_DEBUG, "The video surface of view [%s] is gone", GetName().GetData());
}

float CVUVideoSurfaceView::GetVideoAspectRatio() const
{
    const CVUVideoSurface* surface = GetVideoSurface();
    // Keeps the division below from dividing by a zero height.
    if (surface == nullptr || surface->GetSize().y == 0)
    {
        return 1.0f;
    }
    const glm::ivec2& size = surface->GetSize();
    return static_cast<float>(size.x) / static_cast<float>(size.y);
}

// Includes the world scale, so a stretched view is judged by its real shape: 400 x 300 scaled by 2
// in x alone gives 800 / 300.
float CVUVideoSurfaceView::GetViewWorldAspectRatio() const
{
    const glm::vec3 world = GetSize() * GetWorldScale();
    return world.x / world.y;
}

void CVUVideoSurfaceView::LetterboxVideo(float videoAspectRatio, float viewWorldAspectRatio)
{
    if (m_pVideoNode == nullptr || !m_pVideoNode->GetMesh())
    {
        return;
    }
    const float r = videoAspectRatio / viewWorldAspectRatio;
    const float q = viewWorldAspectRatio / videoAspectRatio;
    const float k = 1.0f - std::min(r, q);
    const float width = GetSize().x;
    const float height = GetSize().y;
    glm::mat4 m(1.0f);
    m[0][0] = width;
    m[1][1] = height;
    if (static_cast<double>(r) < 1.0)
    {
        // Narrower than the view: pillarbox.
        m[0][0] *= r;
        m[3][0] = width * k / 2.0f;
    }
    else
    {
        m[1][1] /= r;
        m[3][1] = height * (k / 2.0f);
    }
    const CVUSharedPtr<CVUMesh>& mesh = m_pVideoNode->GetMesh();
    mesh->SetTransform(m);
    CVUAABB box;
    // The corners are where the matrix puts (0, 0) and (1, 1), so the box must be rebuilt whenever
    // the matrix changes.
    box.SetCorners(glm::vec3(m[3][0], m[3][1], 0.0f), glm::vec3(m[3][0] + m[0][0], m[3][1] + m[1][1], 1.0f));
    mesh->SetAxisAlignedBoundingBox(box);
    m_pVideoNode->SetDirtyFlag(CVUSceneNode::DIRTY_MESH);
}

void CVUVideoSurfaceView::UpdateBegin()
{
    CVUSceneView::UpdateBegin();
    ForgetDestroyedSurface();
    if (m_bTextureMode)
    {
        // A texture surface's pictures change without the scene knowing.
        SetDirtyFlag(CVUSceneNode::DIRTY_CHANGED);
    }
}

// Checks for a lost surface again because it may have been destroyed since UpdateBegin.
void CVUVideoSurfaceView::UpdateEnd()
{
    CVUSceneView::UpdateEnd();
    ForgetDestroyedSurface();
    CVUVideoSurface* surface = GetVideoSurface();
    if (surface == nullptr)
    {
        return;
    }
    // Repeated here because the view's own size or scale can change without any signal from the
    // surface. It precedes the rectangle below, which is measured from the fitted node.
    if (surface->GetSize().y > 0 && m_nFitMode == FIT_LETTERBOX)
    {
        LetterboxVideo(GetVideoAspectRatio(), GetViewWorldAspectRatio());
    }
    // The capability bit is the only type test before the cast: a surface without it is taken to
    // derive from CVUVideoSurfacePlatform.
    if (!RendersToTexture(surface) && m_pVideoNode != nullptr)
    {
        const CVUAABB screen = CVUSceneNodeUtility::WorldToScreenSpace(m_pVideoNode, m_pVideoNode->GetWorldAABB());
        const glm::vec3& topLeft = screen.GetTopLeft();
        const VU_RECT_REL rectangle(RoundHalfAway(topLeft.x), RoundHalfAway(topLeft.y), RoundHalfAway(screen.GetWidth()),
                                    RoundHalfAway(screen.GetHeight()));
        static_cast<CVUVideoSurfacePlatform*>(surface)->SetVideoRectangle(rectangle);
    }
}
