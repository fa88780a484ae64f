#ifndef VURENDERSTATE_H
#define VURENDERSTATE_H

#include <deque>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/epsilon.hpp>
#include <glm/vec4.hpp>

#include "renderer/VuRenderSystem.h"
#include "renderer/VuViewport.h"
#include "utility/VuRect.h"

// The renderer's shadow of the fixed-function GPU state. Writers assign
// properties; each property remembers whether it changed since it was last
// sent, and the back end's Apply sends only the changed ones, in a fixed
// order, right before a draw or a clear. Used on the drawing thread only.
class CVURenderState
{
public:
    // One cached setting: a dirty flag, a first-use flag (everything is sent by
    // the first Apply, whatever is assigned before it), the value and a stack
    // of saved values.
    template <typename T>
    class Property
    {
    public:
        explicit Property(const T& initial) : m_bDirty(true), m_bFirstUse(true), m_value(initial), m_stack() {}

        bool IsDirty() const { return m_bDirty; }
        const T& Get() const { return m_value; }
        void ResetDirty()
        {
            m_bDirty = false;
            m_bFirstUse = false;
        }
        // Marks the property to be sent again although its value is unchanged.
        void MarkDirty() { m_bDirty = true; }

        Property& operator=(const T& value)
        {
            if (m_bFirstUse || !Same(m_value, value))
            {
                m_bDirty = true;
            }
            m_value = value;
            return *this;
        }

        void Push(const T& value)
        {
            m_stack.push_back(m_value);
            *this = value;
        }

        void Pop()
        {
            if (m_stack.empty())
            {
                return;
            }
            *this = m_stack.back();
            m_stack.pop_back();
        }

        size_t GetStackSize() const { return m_stack.size(); }

    private:
        template <typename U>
        static bool Same(const U& a, const U& b)
        {
            return a == b;
        }
        static bool Same(const glm::vec4& a, const glm::vec4& b)
        {
            return glm::all(glm::epsilonEqual(a, b, glm::epsilon<float>()));
        }

        bool m_bDirty;
        bool m_bFirstUse;
        T m_value;
        std::deque<T> m_stack;
    };

    // A new GL 2 render state; the caller owns it.
    static CVURenderState* Create();

    CVURenderState();
    virtual ~CVURenderState();

    // Sends every dirty property to the device and cleans it.
    virtual void Apply() = 0;

    Property<CVUViewport> m_Viewport;
    Property<glm::vec4> m_ClearColor;
    Property<bool> m_ScissorTest;
    Property<VU_RECT_REL> m_ScissorRectangle;
    Property<bool> m_DepthTest;
    Property<bool> m_DepthMask;
    Property<CVURenderSystem::VU_DEPTH_TEST> m_DepthFunction;
    Property<bool> m_Blend;
    Property<bool> m_ColorMask;
    Property<CVURenderSystem::VU_BLEND_MODE> m_BlendMode;
    Property<glm::vec4> m_BlendColor;
    Property<bool> m_Culling;
    Property<CVURenderSystem::VU_CULL_FACE> m_CullFace;
    Property<CVURenderSystem::VU_WINDING> m_Winding;

private:
    CVURenderState(const CVURenderState&) = delete;
    CVURenderState& operator=(const CVURenderState&) = delete;
};

#endif
