#ifndef VUTESTFRAMEPIXELS_H
#define VUTESTFRAMEPIXELS_H

// Reading back a drawn frame on the current GL context, and the plain white
// application frame that overlay tests draw over.

#include <cstdlib>
#include <vector>

#include "renderer/VuGL.h"
#include "renderer/VuRenderAction.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneNode.h"
#include "utility/VuColor.h"

namespace vutest
{
struct FramePixel
{
    int r, g, b;
};

// The pixel at x, y from the top-left corner of a frame `height` pixels high.
inline FramePixel FramePixelAt(int x, int y, int height)
{
    unsigned char p[4] = {0, 0, 0, 0};
    VuGLReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return FramePixel{p[0], p[1], p[2]};
}

inline bool Near(const FramePixel& p, int r, int g, int b, int tolerance = 3)
{
    return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// The application's frame before the overlays: a screen target cleared to
// white, pushed by the scene renderer.
class WhiteFrame
{
public:
    WhiteFrame(int width, int height) : m_pRoot(new CVUSceneNode())
    {
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, width, height)));
        target->SetClearColor(CVUColor(1.0f, 1.0f, 1.0f, 1.0f));
        target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
        m_pRoot->SetRenderTarget(target);
    }
    ~WhiteFrame() { delete m_pRoot; }
    WhiteFrame(const WhiteFrame&) = delete;
    WhiteFrame& operator=(const WhiteFrame&) = delete;

    void Draw()
    {
        m_pRoot->Update(true);
        m_list.clear();
        m_pRoot->BuildDrawList(m_list);
        CVURenderSystem::GetInstance()->GetSceneRenderer()->RenderNodes(m_list);
    }

private:
    CVUSceneNode* m_pRoot;
    std::vector<CVURenderAction> m_list;
};
}  // namespace vutest

#endif
