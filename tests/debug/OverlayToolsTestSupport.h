#ifndef OVERLAYTOOLSTESTSUPPORT_H
#define OVERLAYTOOLSTESTSUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "renderer/VuRendererPriv.h"
#include "debug/VuSceneTreeViewerPriv.h"
#include "framework/VuAppContext.h"
#include "renderer/VuSurface.h"
#include "support/VuTestNullRenderer.h"

// Puts a null-back-end surface of the given size into the application
// context for the life of the object (none for a width of 0).
class ContextSurface
{
public:
    ContextSurface(int width, int height) { Set(width, height); }
    ~ContextSurface() { CVUAppContext::GetInstance()->SetSurface(nullptr); }

    void Set(int width, int height)
    {
        CVUAppContext::GetInstance()->SetSurface(nullptr);
        m_surface.reset();
        if (width <= 0)
            return;
        CVUSurface::Config config = {width, height, 32, false, nullptr};
        m_surface.reset(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        CVUAppContext::GetInstance()->SetSurface(m_surface.get());
    }

private:
    CVUTestNullRenderer m_nullRenderer;
    std::unique_ptr<CVUSurface> m_surface;
};

// Keeps what the scene tree viewer draws, in order.
class RecordingCanvas : public CVUSceneTreeViewerCanvas
{
public:
    enum KIND
    {
        RECT,
        OUTLINE,
        TEXT
    };
    struct Call
    {
        KIND kind;
        glm::vec4 rect;  // the rectangle, or the text position in x and y
        glm::vec4 colour;
        float scale;     // the text scale or the outline width
        std::string text;
    };

    void Begin() override { ++begins; }
    void End() override { ++ends; }
    void DrawRect(const glm::vec4& rect, const glm::vec4& colour) override
    {
        calls.push_back(Call{RECT, rect, colour, 0.0f, std::string()});
    }
    void DrawOutline(const glm::vec4& rect, const glm::vec4& colour, float lineWidth) override
    {
        calls.push_back(Call{OUTLINE, rect, colour, lineWidth, std::string()});
    }
    void DrawText(const CVUString& text, const glm::vec2& position, const glm::vec4& colour, float scale) override
    {
        calls.push_back(Call{TEXT, glm::vec4(position, 0.0f, 0.0f), colour, scale, text.ToStdString()});
    }

    std::vector<Call> Of(KIND kind) const
    {
        std::vector<Call> out;
        for (const Call& call : calls)
            if (call.kind == kind)
                out.push_back(call);
        return out;
    }
    void Clear()
    {
        calls.clear();
        begins = ends = 0;
    }

    std::vector<Call> calls;
    int begins = 0;
    int ends = 0;
};

#endif
