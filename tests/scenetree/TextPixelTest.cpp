// The three drawable text kinds drawn through the renderer on llvmpipe.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "asset/VuAssetManager.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuTextEngine.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuScreenRenderTarget.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuSDFAtlasTextSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestEngine.h"
#include "support/VuTestFonts.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"

namespace
{
const int SIDE = 64;

// A pixel box, inclusive; empty while right < left.
struct Box
{
    int left = SIDE;
    int top = SIDE;
    int right = -1;
    int bottom = -1;

    bool IsEmpty() const { return right < left; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

std::ostream& operator<<(std::ostream& os, const Box& box)
{
    return os << "(" << box.left << ", " << box.top << ") - (" << box.right << ", " << box.bottom << ")";
}

// White text on black, a camera mapping node units one to one onto the
// 64 x 64 pixels with y down, and the frames drawn through the renderer.
class TextPixels : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, CVUTestGLContext::Shared()) << "no llvmpipe context";
        m_engine.reset(new CVUTestEngine(true, CVUTestEngine::VU_BACK_END_GL));
        m_font = m_engine->GetFramework()->GetTextEngine()->AddFont(FontPath("DejaVuSans.ttf").c_str());
        m_pRoot = new CVUSceneNode();
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, SIDE, SIDE)));
        target->SetClearColor(CVUColor::Black);
        target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
        m_pRoot->SetRenderTarget(target);
        CVUOrthographicCameraSceneNode* camera = new CVUOrthographicCameraSceneNode();
        camera->SetLeft(0.0f);
        camera->SetRight(static_cast<float>(SIDE));
        // The camera looks along +z with y down: its view has y up, so the
        // screen's top row is view y 0 and its bottom row view y -64.
        camera->SetBottom(-static_cast<float>(SIDE));
        camera->SetTop(0.0f);
        m_pRoot->AddChild(camera);
    }

    void TearDown() override
    {
        delete m_pRoot;
        m_engine.reset();
    }

    // A white "Hi" of the kind at (x, y) below the parent (the root when null).
    template <typename Node>
    Node* Label(Node* node, int size, float x, float y, CVUSceneNode* parent = nullptr)
    {
        node->SetFontID(m_font, 0, 0xFFFFFFFFu);
        node->SetFontSize(size, 0, 0xFFFFFFFFu);
        node->SetFontColor(CVUColor::White, 0, 0xFFFFFFFFu);
        node->SetText("Hi");
        node->SetPosition(x, y, 0.0f);
        (parent != nullptr ? parent : m_pRoot)->AddChild(node);
        return node;
    }

    // Two frames (the first uploads the glyphs and pictures), then the lit
    // pixels' box, rows from the top.
    Box DrawAndFindInk()
    {
        m_engine->DrawFrame(m_pRoot);
        m_engine->DrawFrame(m_pRoot);
        std::unique_ptr<CVUBitmap> bitmap(CVUGPUExportUtilities::ReadPixels(*m_pRoot->GetRenderTarget()));
        Box box;
        if (!bitmap)
        {
            ADD_FAILURE() << "nothing read back";
            return box;
        }
        const unsigned int* p = bitmap->GetPixels();
        for (int row = 0; row < SIDE; ++row)
        {
            for (int x = 0; x < SIDE; ++x)
            {
                // Rows arrive bottom first.
                const unsigned int pixel = p[(SIDE - 1 - row) * SIDE + x];
                if ((pixel & 0xFFFFFFu) != 0)
                {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, row);
                    box.bottom = std::max(box.bottom, row);
                }
            }
        }
        return box;
    }

    // The pixels the node's tight text rectangle covers, placed at the node's position.
    static Box Predicted(CVUTextSceneNode* node, float x, float y, float scale = 1.0f)
    {
        const VU_FLOAT_RECT rect = node->CalculateTightTextRect();
        Box box;
        box.left = static_cast<int>(std::floor(x + rect.left * scale));
        box.top = static_cast<int>(std::floor(y + rect.top * scale));
        box.right = static_cast<int>(std::ceil(x + rect.right * scale)) - 1;
        box.bottom = static_cast<int>(std::ceil(y + rect.bottom * scale)) - 1;
        return box;
    }

    static void ExpectInside(const Box& ink, const Box& predicted)
    {
        EXPECT_FALSE(ink.IsEmpty());
        EXPECT_GE(ink.left, predicted.left - 1) << ink << " in " << predicted;
        EXPECT_GE(ink.top, predicted.top - 1) << ink << " in " << predicted;
        EXPECT_LE(ink.right, predicted.right + 1) << ink << " in " << predicted;
        EXPECT_LE(ink.bottom, predicted.bottom + 1) << ink << " in " << predicted;
    }

    void Remove(CVUSceneNode* node)
    {
        node->GetParent()->RemoveChild(node);
        delete node;
    }

    std::unique_ptr<CVUTestEngine> m_engine;
    VU_UID m_font = -1;
    CVUSceneNode* m_pRoot = nullptr;
};

TEST_F(TextPixels, EachKindLightsOnlyItsGlyphBoxAndScaleTwoDoublesIt)
{
    CVUTestLogCapture log;
    struct Drawn
    {
        const char* kind;
        Box ink;
    };
    std::vector<Drawn> drawn;
    CVUTextSceneNode* kinds[] = {new CVUAtlasTextSceneNode(), new CVUBitmapTextSceneNode(),
                                 new CVUSDFAtlasTextSceneNode()};
    for (CVUTextSceneNode* node : kinds)
    {
        SCOPED_TRACE(node->GetRuntimeTypeInfo().GetName().GetData());
        Label(node, 32, 8.0f, 40.0f);
        const Box ink = DrawAndFindInk();
        const Box predicted = Predicted(node, 8.0f, 40.0f);
        ExpectInside(ink, predicted);
        // Most of the predicted box is inked: the text is really there.
        EXPECT_GE(ink.Width(), predicted.Width() - 2) << ink << " in " << predicted;
        EXPECT_GE(ink.Height(), predicted.Height() - 2) << ink << " in " << predicted;
        drawn.push_back({node->GetRuntimeTypeInfo().GetName().GetData(), ink});
        Remove(node);
    }
    // The glyph-atlas and the bitmap kinds agree within a pixel.
    EXPECT_LE(std::abs(drawn[0].ink.left - drawn[1].ink.left), 1) << drawn[0].ink << " " << drawn[1].ink;
    EXPECT_LE(std::abs(drawn[0].ink.top - drawn[1].ink.top), 1) << drawn[0].ink << " " << drawn[1].ink;
    EXPECT_LE(std::abs(drawn[0].ink.right - drawn[1].ink.right), 1) << drawn[0].ink << " " << drawn[1].ink;
    EXPECT_LE(std::abs(drawn[0].ink.bottom - drawn[1].ink.bottom), 1) << drawn[0].ink << " " << drawn[1].ink;

    // A 12-unit label at surface scale 1 and under a parent scaled by 2.
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE(kind);
        auto make = [kind]() -> CVUTextSceneNode* {
            if (kind == 0)
                return new CVUAtlasTextSceneNode();
            if (kind == 1)
                return new CVUBitmapTextSceneNode();
            return new CVUSDFAtlasTextSceneNode();
        };
        CVUTextSceneNode* single = Label(make(), 12, 4.0f, 20.0f);
        const Box one = DrawAndFindInk();
        ExpectInside(one, Predicted(single, 4.0f, 20.0f));
        Remove(single);

        CVUSceneNode* parent = new CVUSceneNode();
        parent->SetScale(2.0f, 2.0f, 1.0f);
        m_pRoot->AddChild(parent);
        CVUTextSceneNode* doubled = Label(make(), 12, 2.0f, 20.0f, parent);
        const Box two = DrawAndFindInk();
        ExpectInside(two, Predicted(doubled, 4.0f, 40.0f, 2.0f));
        EXPECT_NEAR(2.0 * one.Width(), two.Width(), 2.5) << one << " " << two;
        EXPECT_NEAR(2.0 * one.Height(), two.Height(), 2.5) << one << " " << two;
        Remove(parent);
    }
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty());
}
}  // namespace
