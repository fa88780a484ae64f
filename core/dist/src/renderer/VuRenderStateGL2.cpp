/*
 * Turns changed render properties into GL calls. Each property carries a dirty flag; Apply sends
 * those that are set and clears the flag, so unchanged state costs no GL call. The flags know only
 * about changes made through this object, so GL state altered elsewhere is not noticed or
 * restored. Blend mode, blend switch and blend colour depend on one another and must be handled in
 * that order.
 */
#include "renderer/VuRenderStateGL2.h"

#include "renderer/VuGL.h"

namespace
{
void SetCapability(GLenum capability, bool on)
{
    if (on)
    {
        VuGLEnable(capability);
    }
    else
    {
        VuGLDisable(capability);
    }
}

// Tolerates rounding of about one float epsilon, so an alpha that was computed still matches 0 or
// 1.
bool Near(float a, float b)
{
    return glm::epsilonEqual(a, b, glm::epsilon<float>());
}

// Sends the functions and equations of a blend mode; modes 7 and 8 send none.
void SendBlendMode(CVURenderSystem::VU_BLEND_MODE mode, float constantAlpha)
{
    switch (mode)
    {
        case CVURenderSystem::VU_BLEND_PREMULTIPLIED:
            VuGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            VuGLBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            break;
        case CVURenderSystem::VU_BLEND_SUBTRACT_ALPHA:
            // Colour blends as usual, but alpha becomes destination minus source: 1.0 in the
            // target and 0.3 drawn leave 0.7.
            VuGLBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
            VuGLBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_REVERSE_SUBTRACT);
            break;
        case CVURenderSystem::VU_BLEND_ALPHA:
            VuGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            VuGLBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            break;
        case CVURenderSystem::VU_BLEND_ADDITIVE:
            VuGLBlendFunc(GL_ONE, GL_ONE);
            VuGLBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            break;
        case CVURenderSystem::VU_BLEND_MASK_WRITE:
            // The colour factors zero and one keep the target's colour as it is, so only its alpha
            // channel changes.
            VuGLBlendFuncSeparate(GL_ZERO, GL_ONE, GL_SRC_ALPHA, GL_ZERO);
            VuGLBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            break;
        case CVURenderSystem::VU_BLEND_MASKED:
            // Weights the drawn colour by the alpha already in the target, so that alpha must be
            // written beforehand. Where it is 0 the target stays as it was.
            VuGLBlendFunc(GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA);
            VuGLBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            break;
        case CVURenderSystem::VU_BLEND_CONSTANT_ALPHA:
            // The two end cases are the general formula worked out: alpha 1 keeps none of the
            // target and alpha 0 keeps all of it. In between, 0.25 adds the source to 0.75 of the
            // target. The constant itself reaches GL through the blend colour sent in Apply.
            if (Near(constantAlpha, 1.0f))
            {
                VuGLBlendFunc(GL_ONE, GL_ZERO);
            }
            else if (Near(constantAlpha, 0.0f))
            {
                VuGLBlendFunc(GL_ONE, GL_ONE);
            }
            else
            {
                VuGLBlendFunc(GL_ONE, GL_ONE_MINUS_CONSTANT_ALPHA);
            }
            VuGLBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            break;
        default:
            break;
    }
}
}  // namespace

CVURenderStateGL2::CVURenderStateGL2() {}

CVURenderStateGL2::~CVURenderStateGL2() {}

// Needs a current GL context on the calling thread, as GL calls do.
void CVURenderStateGL2::Apply()
{
    if (m_ClearColor.IsDirty())
    {
        const glm::vec4& c = m_ClearColor.Get();
        VuGLClearColor(c.r, c.g, c.b, c.a);
        m_ClearColor.ResetDirty();
    }
    if (m_Viewport.IsDirty())
    {
        const CVUViewport& v = m_Viewport.Get();
        VuGLViewport(v.GetX(), v.GetY(), v.GetWidth(), v.GetHeight());
        m_Viewport.ResetDirty();
    }
    // Mode 6 takes its function from the blend colour's alpha, so a new blend
    // colour re-selects the function too (effect passes change it per node).
    const bool constantAlphaChanged =
        m_BlendMode.Get() == CVURenderSystem::VU_BLEND_CONSTANT_ALPHA && m_BlendColor.IsDirty();
    if (m_BlendMode.IsDirty() || constantAlphaChanged)
    {
        const CVURenderSystem::VU_BLEND_MODE mode = m_BlendMode.Get();
        SendBlendMode(mode, m_BlendColor.Get().a);
        // The mode also decides the blend switch and overrides a value set by hand. Doing this
        // before the switch's own check lets the change go out in this same call. A mode matching
        // neither test leaves the switch alone.
        if (mode <= CVURenderSystem::VU_BLEND_CONSTANT_ALPHA)
        {
            m_Blend = true;
        }
        else if (mode == CVURenderSystem::VU_BLEND_NONE)
        {
            m_Blend = false;
        }
        m_BlendMode.ResetDirty();
    }
    if (m_Blend.IsDirty())
    {
        SetCapability(GL_BLEND, m_Blend.Get());
        m_Blend.ResetDirty();
    }
    // Must stay after the blend mode step, which tests this flag; clearing it sooner would leave
    // the constant alpha function out of date.
    if (m_BlendColor.IsDirty())
    {
        const glm::vec4& c = m_BlendColor.Get();
        VuGLBlendColor(c.r, c.g, c.b, c.a);
        m_BlendColor.ResetDirty();
    }
    if (m_ScissorRectangle.IsDirty())
    {
        const VU_RECT_REL& r = m_ScissorRectangle.Get();
        VuGLScissor(r.x, r.y, r.width, r.height);
        m_ScissorRectangle.ResetDirty();
    }
    if (m_ScissorTest.IsDirty())
    {
        SetCapability(GL_SCISSOR_TEST, m_ScissorTest.Get());
        m_ScissorTest.ResetDirty();
    }
    if (m_CullFace.IsDirty())
    {
        // An unknown face sends nothing, yet its flag is cleared, so GL keeps the previous face.
        switch (m_CullFace.Get())
        {
            case CVURenderSystem::VU_CULL_FRONT:
                VuGLCullFace(GL_FRONT);
                break;
            case CVURenderSystem::VU_CULL_BACK:
                VuGLCullFace(GL_BACK);
                break;
            case CVURenderSystem::VU_CULL_FRONT_AND_BACK:
                VuGLCullFace(GL_FRONT_AND_BACK);
                break;
            default:
                break;
        }
        m_CullFace.ResetDirty();
    }
    if (m_Culling.IsDirty())
    {
        SetCapability(GL_CULL_FACE, m_Culling.Get());
        m_Culling.ResetDirty();
    }
    if (m_Winding.IsDirty())
    {
        if (m_Winding.Get() == CVURenderSystem::VU_WINDING_CW)
        {
            VuGLFrontFace(GL_CW);
        }
        else if (m_Winding.Get() == CVURenderSystem::VU_WINDING_CCW)
        {
            VuGLFrontFace(GL_CCW);
        }
        m_Winding.ResetDirty();
    }
    if (m_DepthFunction.IsDirty())
    {
        if (m_DepthFunction.Get() <= CVURenderSystem::VU_DEPTH_ALWAYS)
        {
            // GL numbers its comparison functions consecutively from GL_NEVER to GL_ALWAYS, so the
            // enum must keep that order: value 3 gives GL_LEQUAL. Larger values are not sent.
            VuGLDepthFunc(GL_NEVER + static_cast<GLenum>(m_DepthFunction.Get()));
        }
        m_DepthFunction.ResetDirty();
    }
    if (m_DepthTest.IsDirty())
    {
        SetCapability(GL_DEPTH_TEST, m_DepthTest.Get());
        m_DepthTest.ResetDirty();
    }
    if (m_DepthMask.IsDirty())
    {
        // In GL this mask also governs depth clears, so a depth clear has no effect while it is
        // off.
        VuGLDepthMask(m_DepthMask.Get() ? GL_TRUE : GL_FALSE);
        m_DepthMask.ResetDirty();
    }
    if (m_ColorMask.IsDirty())
    {
        const GLboolean on = m_ColorMask.Get() ? GL_TRUE : GL_FALSE;
        // One flag drives all four channels; they cannot be masked separately here.
        VuGLColorMask(on, on, on, on);
        m_ColorMask.ResetDirty();
    }
}
