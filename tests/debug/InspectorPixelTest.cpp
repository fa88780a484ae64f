// The inspector over a real frame on Mesa llvmpipe: the colour under the
// pointer, the zoom's rows, and the outline drawn around the picked node.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "InspectorTestSupport.h"
#include "asset/VuAssetTexture.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "thread/VuTime.h"

using namespace inspectortest;

namespace
{
// The shared context's surface.
const int SIZE = 64;
const int EDGE = 40;

bool IsColour(const unsigned char* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
}
}  // namespace

// A 64 x 64 scene drawn 1:1: rows 0 to 39 red, and from row 40 on a blue node
// over columns 8 to 55 on black. The pointer at (32, 40) is on the blue node's
// first row; the row above it on the screen is red.
TEST(InspectorPixels, ColourZoomAndOutlineOfARealFrame)
{
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    ASSERT_NE(nullptr, context) << "no llvmpipe context";
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    StagedScene staged(SIZE, SIZE, SIZE, SIZE);
    CVUSceneManager* manager = staged.manager;
    CVUSceneView* scene = staged.app;
    CVUSharedPtr<CVURenderTarget> target = staged.target;
    target->SetClearColor(CVUColor(0.0f, 0.0f, 0.0f, 1.0f));
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
    CVUSceneNode* red = CVUSceneNodeUtility::CreateSolid(manager, CVUColor(1.0f, 0.0f, 0.0f, 1.0f), SIZE, EDGE);
    red->SetName("red");
    scene->AddChild(red);
    CVUSceneNode* blue = CVUSceneNodeUtility::CreateSolid(manager, CVUColor(0.0f, 0.0f, 1.0f, 1.0f), 48, SIZE - EDGE);
    blue->SetName("blue");
    blue->SetPosition(8.0f, EDGE, 0.0f);
    scene->AddChild(blue);

    // The inspector's own view lies over the scene, transparent there.
    TestInspector* widget = new TestInspector();
    widget->parent = scene;
    widget->outlineBars = true;
    widget->OnPanelItemClicked();
    ASSERT_NE(nullptr, widget->GetView());
    CVUTime* clock = CVUFramework::GetInstance()->GetTime();
    auto frame = [&]() {
        manager->Update(true);
        engine.RunFrame();
        manager->Draw();
    };
    frame();

    widget->UpdateForPosition(32, EDGE);
    ASSERT_TRUE(widget->GetCurrentNode());
    EXPECT_EQ(blue, widget->GetCurrentNode()->GetNode());
    CVUTextSceneNode* colour =
        VuDynamicCast<CVUTextSceneNode>(widget->GetView()->GetNode(CVUString("ColorText")));
    EXPECT_EQ("\\{color:white}#\\{color:orangered}00\\{color:palegreen}00\\{color:DodgerBlue}FF",
              colour->GetMarkedUpText().ToStdString());
    // The zoom's rows come bottom first: the centre row is the pointer's (blue),
    // the row above it on the screen, one further up in the bitmap, is red.
    CVUSharedPtr<CVUAssetTextureBase> zoomTexture =
        widget->GetView()->GetNode(CVUString("ZoomedView"))->GetMaterial(0)->GetTexture(0);
    ASSERT_TRUE(zoomTexture);
    CVUSharedPtr<CVUBitmap> zoom = VuDynamicCast<CVUAssetTexture>(zoomTexture.Get())->GetBitmap();
    ASSERT_TRUE(zoom);
    const CVUColor centre = zoom->GetPixel(5, 5);
    const CVUColor above = zoom->GetPixel(5, 6);
    EXPECT_EQ(255, centre.GetBlueByte());
    EXPECT_EQ(0, centre.GetRedByte());
    EXPECT_EQ(255, above.GetRedByte());
    EXPECT_EQ(0, above.GetBlueByte());

    // 60 ms of frames: the outline has glided over the node's box, 4 pixels out.
    for (int i = 0; i < 4; ++i)
    {
        clock->UpdateTime(20);
        frame();
    }
    frame();
    std::unique_ptr<CVUBitmap> shot(CVUGPUExportUtilities::ReadPixels(*target));
    ASSERT_NE(nullptr, shot);
    const unsigned char* pixels = reinterpret_cast<const unsigned char*>(shot->GetPixels());
    auto at = [&](int column, int rowFromTop) { return pixels + ((SIZE - 1 - rowFromTop) * SIZE + column) * 4; };
    // The box (8, 40)-(56, 64) with its margin: (4, 36)-(60, 68); bars 3 wide.
    int wrong = 0;
    std::string first;
    auto expect = [&](int column, int row, int r, int g, int b, const char* what) {
        if (!IsColour(at(column, row), r, g, b) && wrong++ == 0)
        {
            const unsigned char* p = at(column, row);
            first = std::string(what) + " at " + std::to_string(column) + ", " + std::to_string(row) + ": " +
                    std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
        }
    };
    for (int column = 8; column < 56; column += 4)
    {
        expect(column, 37, 255, 128, 0, "top bar");
        expect(column, 34, 255, 0, 0, "red above the outline");
        expect(column, 41, 0, 0, 255, "blue inside");
    }
    for (int row = 42; row < 64; row += 4)
    {
        expect(5, row, 255, 128, 0, "left bar");
        expect(58, row, 255, 128, 0, "right bar");
        expect(2, row, 0, 0, 0, "black outside");
        expect(10, row, 0, 0, 255, "blue inside");
    }
    EXPECT_EQ(0, wrong) << "first wrong pixel: " << first;

    widget->ForgetView();
    delete widget;
}
