/*
 * Walks a flat list of render actions and turns it into target, clip, blend and camera changes and
 * draws, leaving drawing, clearing and screen binding to the back end's overrides. Targets, clips
 * and saved cameras live on stacks, so the list has to pair each push with its pop. Setters write
 * into the render state object, which exists only after Init and reaches the GPU when Apply runs.
 * Projected clip rectangles depend on the camera and the viewport, so Reclip rebuilds the top one
 * after SetCamera or a target pop.
 */
#include "renderer/VuRendererPriv.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "renderer/VuRenderStateNull.h"
#include "logging/VuLog.h"
#include "renderer/VuEffect.h"
#include "renderer/VuGPUObject.h"
#include "renderer/VuMask.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderState.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuShaderProgram.h"
#include "renderer/VuUniformBufferObject.h"
#include "scenetree/VuAbstractCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "utility/VuMath.h"

namespace
{
const char* const LOG_TAG = "CVURendererPriv";

// Effect passes draw with the view-projection alone.
const glm::mat4& Identity()
{
    static const glm::mat4 identity(1.0f);
    return identity;
}
}

// Atomic, so it can be set on one thread and read on another without a data race.
std::atomic<bool> CVURendererPriv::s_bUseNullRenderer(false);

bool CVURendererPriv::IsUsingNullRenderer()
{
    return s_bUseNullRenderer.load();
}

void CVURendererPriv::SetUseNullRenderer(bool useNullRenderer)
{
    // The value is read when a render system is built and again in Init, so it has to be set
    // before either.
    s_bUseNullRenderer.store(useNullRenderer);
}

// The render state stays null until Init runs, which is why the setters below test for it.
CVURendererPriv::CVURendererPriv() : m_pRenderState(nullptr), m_CurrentTextureUnit(0), m_bStackFault(false) {}

CVURendererPriv::~CVURendererPriv()
{
    delete m_pRenderState;
    m_pRenderState = nullptr;
}

bool CVURendererPriv::Init()
{
    // Any pointer or reference into the old state is invalid after this, and values set earlier
    // are lost.
    delete m_pRenderState;
    m_pRenderState = IsUsingNullRenderer() ? static_cast<CVURenderState*>(new CVURenderStateNull())
                                           : CVURenderState::Create();
    return true;
}

void CVURendererPriv::ResetFrameBufferBinding() {}

void CVURendererPriv::SetFrontFaceWinding(CVURenderSystem::VU_WINDING winding)
{
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_Winding = winding;
    }
}

void CVURendererPriv::SetCullFace(CVURenderSystem::VU_CULL_FACE face)
{
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_CullFace = face;
    }
}

void CVURendererPriv::SetDepthTest(CVURenderSystem::VU_DEPTH_TEST test)
{
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_DepthFunction = test;
    }
}

void CVURendererPriv::SetBlendMode(CVURenderSystem::VU_BLEND_MODE mode)
{
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_BlendMode = mode;
    }
}

void CVURendererPriv::SetBlendColor(float r, float g, float b, float a)
{
    if (m_pRenderState != nullptr)
    {
        m_pRenderState->m_BlendColor = glm::vec4(r, g, b, a);
    }
}

void CVURendererPriv::SetScreenClipping(bool on, const VU_RECT_REL* rectangle)
{
    if (m_pRenderState == nullptr)
    {
        return;
    }
    m_pRenderState->m_ScissorTest = on;
    // Switching clipping on without a rectangle keeps the one already recorded; switching it off
    // leaves the rectangle untouched.
    if (on && rectangle != nullptr)
    {
        m_pRenderState->m_ScissorRectangle = *rectangle;
    }
}

void CVURendererPriv::RenderNodes(const std::vector<CVURenderAction>& actions)
{
    // Drops any scissor left on by an earlier list, so that this one starts unclipped.
    SetScreenClipping(false, nullptr);
    m_bStackFault = false;
    for (const CVURenderAction& action : actions)
    {
        // Pops and the camera push do not use the node; the draw, clip, target and blend pushes
        // dereference it without a test, so their actions need a real one.
        CVUSceneNode* node = action.GetNode();
        switch (action.GetActionType())
        {
        case VU_DRAW_NODE:
            DrawNode(node);
            break;
        case VU_PUSH_CLIPPING:
            PushClipping(node->GetClippingBox());
            break;
        case VU_POP_CLIPPING:
            PopClipping();
            break;
        case VU_PUSH_TARGET:
            PushTarget(node->GetRenderTarget());
            break;
        case VU_POP_TARGET:
        case VU_POP_EFFECT_TARGET:
            PopTarget();
            break;
        case VU_PUSH_BLEND_MODE:
        {
            CVUSharedPtr<CVUMaterial> material = node->GetMaterial(0);
            if (material.Get() != nullptr && m_pRenderState != nullptr)
                m_pRenderState->m_BlendMode.Push(material->GetBlendMode());
            break;
        }
        case VU_POP_BLEND_MODE:
        // The mask variant removes the blend mode that DrawMaskedNode pushed and left in place.
        case VU_POP_MASK_BLEND_MODE:
            if (m_pRenderState != nullptr)
                m_pRenderState->m_BlendMode.Pop();
            break;
        case VU_DRAW_MASKED_NODE:
            DrawMaskedNode(node);
            break;
        case VU_PUSH_EFFECT_TARGET:
        {
            CVUSharedPtr<CVUEffect> effect = node->GetEffect(0);
            // Without an effect an empty target is pushed as a placeholder, so the matching pop
            // still finds its own entry.
            PushTarget(effect.Get() != nullptr ? effect->GetRenderTarget(0) : CVUSharedPtr<CVURenderTarget>());
            break;
        }
        case VU_DRAW_EFFECT_PASSES:
            DrawEffectPasses(node);
            break;
        case VU_PUSH_TARGET_NO_CLEAR:
            PushTargetNoClear(node->GetRenderTarget());
            break;
        case VU_PUSH_CAMERA:
            PushCurrentCamera();
            break;
        case VU_SET_CAMERA:
            SetCamera(node);
            break;
        case VU_APPLY_CAMERA:
        {
            CVUAbstractCameraSceneNode* camera = VuDynamicCast<CVUAbstractCameraSceneNode>(node);
            // A node that is not a camera is ignored, leaving the current view-projection in
            // force.
            if (camera != nullptr)
                ApplyCamera(camera->GetCameraMatrix());
            break;
        }
        case VU_POP_CAMERA:
            PopCamera();
            break;
        default:
            break;
        }
    }
    // A balanced list leaves both stacks empty and never pops an empty one; anything else is
    // logged once for the whole list.
    if (m_bStackFault || !m_TargetStack.empty() || !m_ClipRectangles.empty())
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Inconsistent render drawlist stack");
    m_bStackFault = false;
    // The state is sent lazily, before the next draw or clear: a clip popped
    // after the list's last draw (or the scissor of a target's clear) would
    // stay in force on the GPU for what draws outside the renderer after the
    // list, such as the application's clear of the next frame, which would
    // then clear only the clipped rectangle and leave stale pixels around it.
    if (m_pRenderState != nullptr)
        m_pRenderState->Apply();
}

void CVURendererPriv::DrawNode(CVUSceneNode* node)
{
    Draw(node->GetMesh(), node->GetMaterial(0), node->GetShaderUniforms(), &node->GetWorldTransform());
}

void CVURendererPriv::DrawMaskedNode(CVUSceneNode* node)
{
    // The masks are drawn first in mask-write mode, then the node in masked mode. The push is
    // undone by a later VU_POP_MASK_BLEND_MODE action in the list, not in this function.
    if (m_pRenderState != nullptr)
        m_pRenderState->m_BlendMode.Push(CVURenderSystem::VU_BLEND_MASK_WRITE);
    const unsigned int maskCount = node->GetMaskCount();
    for (unsigned int i = 0; i < maskCount; ++i)
    {
        const CVUMask* mask = static_cast<const CVUSceneNode*>(node)->GetMask(i);
        if (mask == nullptr)
            continue;
        Draw(mask->GetMesh(), mask->GetMaterial(), node->GetShaderUniforms(), &mask->GetModelMatrix());
    }
    // This replaces the top entry and does not push a second one, so a single pop restores the
    // mode from before the masks.
    SetBlendMode(CVURenderSystem::VU_BLEND_MASKED);
    DrawNode(node);
}

void CVURendererPriv::DrawEffectPasses(CVUSceneNode* node)
{
    // The node's opacity travels in the alpha of the blend colour, where blend modes that use the
    // constant alpha can pick it up.
    SetBlendColor(0.0f, 0.0f, 0.0f, node->GetLocalOpacity());
    const unsigned int effectCount = node->GetEffectCount();
    for (unsigned int e = 0; e < effectCount; ++e)
    {
        CVUSharedPtr<CVUEffect> effect = node->GetEffect(e);
        // An effect that needs no update is skipped, and what its targets already hold is kept.
        if (effect.Get() == nullptr || !effect->GetNeedsUpdate())
            continue;
        const VU_UINT32 passCount = effect->GetConfig().m_uPassCount;
        for (VU_UINT32 pass = 0; pass < passCount; ++pass)
        {
            CVUSharedPtr<CVUMaterial> material = effect->GetMaterial(pass);
            if (material.Get() == nullptr)
                continue;
            CVUSharedPtr<CVURenderTarget> target = effect->GetRenderTarget(pass);
            // A pass without its own target draws into the one already bound, so only passes that
            // pushed may pop.
            const bool pushed = target.Get() != nullptr;
            if (pushed)
                PushTarget(target);
            Draw(effect->GetMesh(), material, node->GetShaderUniforms(), &Identity());
            if (pushed)
                PopTarget();
        }
        // Cleared after all the passes, so the effect is not rendered again until something marks
        // it as needing an update.
        effect->SetNeedsUpdate(false);
    }
}

void CVURendererPriv::SetCamera(CVUSceneNode* node)
{
    CVUAbstractCameraSceneNode* camera = VuDynamicCast<CVUAbstractCameraSceneNode>(node);
    if (camera == nullptr)
        return;
    m_Matrices.m_ViewProjection = camera->GetProjectionMatrix() * camera->GetViewMatrix();
    // The current clip rectangle was projected with the old matrix and has to be computed again.
    Reclip();
}

void CVURendererPriv::Reclip()
{
    if (m_ClipRectangles.empty())
        return;
    // A copy, because PopClipping removes the stacked box and a reference to it would dangle. Only
    // the top clip is projected again; the rectangles under it stay as they are.
    const CVUAABB box = m_ClipBoxes.back();
    PopClipping();
    PushClipping(box);
}

void CVURendererPriv::PushClipping(const CVUAABB& worldBox)
{
    m_LastClippingBox = worldBox;
    const CVUViewport viewport =
        m_pRenderState != nullptr ? m_pRenderState->m_Viewport.Get() : CVUViewport();
    VU_RECT_REL r = WorldBoundingBoxToScreenRectangle(worldBox, m_Matrices.m_ViewProjection, viewport);
    if (!m_ClipRectangles.empty())
    {
        // Nested clips can only shrink: (0, 0, 100, 100) with (60, 40, 80, 30) inside it gives
        // left 60, bottom 40, right 100 and top 70, so (60, 40, 40, 30).
        const VU_RECT_REL& t = m_ClipRectangles.back();
        const int left = std::max(t.x, r.x);
        const int bottom = std::max(t.y, r.y);
        const int right = std::min(t.x + t.width, r.x + r.width);
        const int top = std::min(t.y + t.height, r.y + r.height);
        // No overlap becomes a zero rectangle with the scissor still on, which hides everything;
        // clips nested deeper also come out empty.
        if (left >= right || bottom >= top)
            r = VU_RECT_REL(0, 0, 0, 0);
        else
            r = VU_RECT_REL(left, bottom, right - left, top - bottom);
    }
    SetScreenClipping(true, &r);
    // Rectangles and boxes are pushed and popped together, so one index means the same clip in
    // both.
    m_ClipRectangles.push_back(r);
    m_ClipBoxes.push_back(worldBox);
}

void CVURendererPriv::PopClipping()
{
    if (m_ClipRectangles.empty())
    {
        StackUnderflow();
        return;
    }
    m_ClipRectangles.pop_back();
    m_ClipBoxes.pop_back();
    // The rectangle underneath was already intersected with its own parents when it was pushed, so
    // it can be used again as it is.
    if (!m_ClipRectangles.empty())
        SetScreenClipping(true, &m_ClipRectangles.back());
    else
        SetScreenClipping(false, nullptr);
}

VU_RECT_REL CVURendererPriv::WorldBoundingBoxToScreenRectangle(const CVUAABB& box, const glm::mat4& viewProjection,
                                                               const CVUViewport& viewport)
{
    static const glm::vec3 INITIAL_MINIMUMS(std::numeric_limits<float>::max());
    // lowest() is the most negative float; min() would be the smallest positive one and would
    // spoil the maximum for negative coordinates.
    static const glm::vec3 INITIAL_MAXIMUMS(std::numeric_limits<float>::lowest());
    const glm::vec3& lo = box.GetTopLeft();
    const glm::vec3& hi = box.GetBottomRight();
    const glm::vec4 window(static_cast<float>(viewport.GetX()), static_cast<float>(viewport.GetY()),
                           static_cast<float>(viewport.GetWidth()), static_cast<float>(viewport.GetHeight()));
    const glm::mat4 identity(1.0f);
    glm::vec3 minimum = INITIAL_MINIMUMS;
    glm::vec3 maximum = INITIAL_MAXIMUMS;
    // The bits of corner pick x, y and z: corner 5, binary 101, is (hi.x, lo.y, hi.z). All eight
    // are projected because under rotation or perspective any of them may be outermost.
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 point((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        // glm::project wants separate model and projection matrices; the combined matrix goes in
        // as the first and the identity as the second. The result counts y upwards from the bottom
        // of the window, as a GL scissor does.
        const glm::vec3 projected = glm::project(point, viewProjection, identity, window);
        minimum = glm::min(minimum, projected);
        maximum = glm::max(maximum, projected);
    }
    return VU_RECT_REL(VU_ROUND(minimum.x), VU_ROUND(minimum.y), VU_ROUND(maximum.x - minimum.x),
                       VU_ROUND(maximum.y - minimum.y));
}

void CVURendererPriv::PushTarget(const CVUSharedPtr<CVURenderTarget>& target)
{
    // An empty target is stacked as well, so that its pop removes this entry and not the one
    // below.
    m_TargetStack.push_back(target);
    if (target.Get() == nullptr)
        return;
    // The order matters: the clear works on the current target, and within the scissor rectangle
    // and clear colour that SetViewport records.
    ApplyTarget(target);
    SetViewport(target);
    // Pushing the same offscreen target twice in a row keeps what it holds: after A, pushing A
    // does not clear, while after B or a screen target it does.
    if (target->GetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR) &&
        (m_pLastPushedTarget.Get() == nullptr ||
         m_pLastPushedTarget->GetTargetType() == CVURenderTarget::VU_RENDER_TARGET_SCREEN ||
         m_pLastPushedTarget.Get() != target.Get()))
    {
        ClearViewport();
    }
    m_pLastPushedTarget = m_pCurrentTarget;
}

void CVURendererPriv::PushTargetNoClear(const CVUSharedPtr<CVURenderTarget>& target)
{
    // m_pLastPushedTarget is left alone here; PopTarget updates it when this target is popped.
    m_TargetStack.push_back(target);
    if (target.Get() == nullptr)
        return;
    ApplyTarget(target);
    SetViewport(target);
}

void CVURendererPriv::PopTarget()
{
    if (m_TargetStack.empty())
    {
        StackUnderflow();
        return;
    }
    // Read before pop_back, which destroys the entry.
    const bool placeholder = m_TargetStack.back().Get() == nullptr;
    if (!placeholder)
        m_pLastPushedTarget = m_pCurrentTarget;
    m_TargetStack.pop_back();
    if (placeholder)
        return;
    // The nearest real target below; placeholders bound nothing.
    CVUSharedPtr<CVURenderTarget> below;
    // Counting from size() down to 1 and indexing with i - 1 keeps the unsigned counter from
    // wrapping below zero.
    for (size_t i = m_TargetStack.size(); i > 0; --i)
    {
        if (m_TargetStack[i - 1].Get() != nullptr)
        {
            below = m_TargetStack[i - 1];
            break;
        }
    }
    if (below.Get() != nullptr)
    {
        ApplyTarget(below);
        SetViewport(below);
    }
    else
    {
        SetMainRenderTarget();
    }
    // SetViewport has overwritten the scissor rectangle with the whole viewport, so an open clip
    // has to be projected for the restored target and set again.
    Reclip();
}

void CVURendererPriv::ApplyTarget(const CVUSharedPtr<CVURenderTarget>& target)
{
    if (target.Get() == m_pCurrentTarget.Get())
        return;
    m_pCurrentTarget = target;
    if (target.Get() == nullptr)
        return;
    CVUSharedPtr<IVUGPUObject> framebuffer = target->GetFramebuffer();
    if (framebuffer.Get() != nullptr)
        framebuffer->Use();
}

void CVURendererPriv::SetViewport(const CVUSharedPtr<CVURenderTarget>& target)
{
    if (m_pRenderState == nullptr || target.Get() == nullptr)
        return;
    m_pRenderState->m_ClearColor = target->GetClearColor().GetColorVector();
    const CVUViewport& viewport = target->GetViewport();
    m_pRenderState->m_Viewport = viewport;
    // Resetting the scissor to the whole viewport lets a clear that follows cover the target and
    // not just the last clip rectangle.
    m_pRenderState->m_ScissorRectangle =
        VU_RECT_REL(viewport.GetX(), viewport.GetY(), viewport.GetWidth(), viewport.GetHeight());
}

void CVURendererPriv::PushCurrentCamera()
{
    m_CameraStack.push_back(m_Matrices.m_ViewProjection);
}

void CVURendererPriv::ApplyCamera(const glm::mat4& cameraMatrix)
{
    if (m_CameraStack.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: ApplyCamera was called without prior camera being saved!");
        abort();
    }
    // Built on the saved matrix, not the current one, so calls do not pile up: with V saved,
    // applying A and then B gives V * B, not V * A * B.
    m_Matrices.m_ViewProjection = m_CameraStack.back() * cameraMatrix;
}

void CVURendererPriv::PopCamera()
{
    if (m_CameraStack.empty())
    {
        StackUnderflow();
        return;
    }
    m_Matrices.m_ViewProjection = m_CameraStack.back();
    m_CameraStack.pop_back();
}

const CVUSharedPtr<IVUShaderProgram>& CVURendererPriv::GetActiveShader() const
{
    // A reference to the member, so what it refers to changes with the next SetActiveShader; copy
    // the pointer to hold on to the program.
    return m_pActiveShader;
}
