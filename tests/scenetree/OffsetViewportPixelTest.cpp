// Viewports that do not start at the origin: a scene placed in a rectangle of
// the screen, a scene camera given its own viewport, an embedded camera whose
// viewport is offset inside its node. Drawn on llvmpipe, every pixel that
// shows a solid is picked as that solid, and the screen-space helpers return
// where the solid is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"
#include "support/VuTestLogCapture.h"
#include "utility/VuColor.h"
#include "view/VuSceneView.h"

namespace
{
// The shared llvmpipe context's pbuffer size.
const int SIZE = 64;

struct Layout
{
    const char* name;
    CVUViewport rectangle;       // the scene's place on the surface (from the bottom left)
    bool sceneCameraViewport;    // the scene camera gets the viewport below
    CVUViewport sceneCamera;
    bool embeddedCamera;         // the solids sit below a node with its own camera
    CVUViewport embedded;
};

// One solid and where it was drawn, in surface pixels from the top left.
struct Drawn
{
    CVUSceneNode* node;
    unsigned char colour[3];
    int count;
    int left, top, right, bottom;
};

void PrintTo(const Layout& layout, std::ostream* out)
{
    *out << layout.name;
}

class OffsetViewportPixels : public testing::TestWithParam<Layout>
{
};

// The node a down at the pixel (column, row from the top) lands on.
CVUSceneNode* PickAt(CVUSceneManager* manager, const CVUSharedPtr<CVUEventDispatcher>& dispatcher, int column,
                     int row)
{
    CVUActionEvent down(VU_ACTION_DOWN);
    down.SetX(column);
    down.SetY(row);
    down.SetYFromBottom(SIZE - row);
    down.SetPointerId(0);
    manager->HandleEvent(dispatcher, &down);
    CVUSceneNode* pressed = manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 0);
    CVUActionEvent up(down);
    up.SetType(VU_ACTION_UP);
    manager->HandleEvent(dispatcher, &up);
    return pressed;
}
}  // namespace

// A 320 x 320 composition fitted to the rectangle holds a red 100 x 40 solid
// at (100, 140) and a green 60 x 60 one at (20, 20), over a blue clear.
TEST_P(OffsetViewportPixels, DrawnWherePickedAndWhereTheHelpersSay)
{
    const Layout& layout = GetParam();
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    ASSERT_NE(nullptr, context) << "no llvmpipe context";
    CVUTestLogCapture log;
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        CVUSurface::Config config = {SIZE, SIZE, 32, false, nullptr};
        std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        CVUAppContext::GetInstance()->SetSurface(surface.get());
        CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        CVUSceneManager* manager = new CVUSceneManager();

        CVUSceneView* view = new CVUSceneView();
        view->SetName("Scene");
        view->SetSceneManager(manager);
        view->SetSize(glm::vec3(320.0f, 320.0f, 0.0f), false);
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport()));
        target->SetClearColor(CVUColor(0.0f, 0.0f, 1.0f, 1.0f));
        target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
        view->SetRenderTarget(target);
        CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
        CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 320.0f, 320.0f);
        view->AddChild(camera);
        CVUSceneNode* holder = view;
        if (layout.embeddedCamera)
        {
            holder = new CVUSceneNode();
            holder->SetName("holder");
            holder->SetSceneManager(manager);
            view->AddChild(holder);
            CVUPerspectiveCameraSceneNode* inner = new CVUPerspectiveCameraSceneNode();
            CVUPerspectiveCameraSceneNode::ConfigurePerspective(inner, 1000.0f, 320.0f, 320.0f);
            inner->SetViewport(layout.embedded);
            holder->AddChild(inner);
        }
        Drawn solids[] = {{CVUSceneNodeUtility::CreateSolid(manager, CVUColor(1.0f, 0.0f, 0.0f, 1.0f), 100, 40),
                           {255, 0, 0}, 0, SIZE, SIZE, -1, -1},
                          {CVUSceneNodeUtility::CreateSolid(manager, CVUColor(0.0f, 1.0f, 0.0f, 1.0f), 60, 60),
                           {0, 255, 0}, 0, SIZE, SIZE, -1, -1}};
        solids[0].node->SetName("red");
        solids[0].node->SetPosition(100.0f, 140.0f, 0.0f);
        solids[1].node->SetName("green");
        solids[1].node->SetPosition(20.0f, 20.0f, 0.0f);
        for (const Drawn& solid : solids)
        {
            holder->AddChild(solid.node);
        }
        const CVUViewport& r = layout.rectangle;
        manager->UpdateScene(view, VU_RECT_REL(r.GetX(), r.GetY(), r.GetWidth(), r.GetHeight()),
                             CVUSceneManager::VU_SCALE_STRETCH, CVUSceneManager::VU_V_ALIGN_CENTER,
                             CVUSceneManager::VU_H_ALIGN_CENTER);
        if (layout.sceneCameraViewport)
        {
            camera->SetViewport(layout.sceneCamera);
        }
        ASSERT_TRUE(manager->AddScene("Scene", view, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));

        manager->Update(true);
        engine.RunFrame();
        manager->Draw();

        std::unique_ptr<CVUBitmap> frame(
            CVUGPUExportUtilities::ReadPixels(*target, CVUViewport(0, 0, SIZE, SIZE), true));
        ASSERT_NE(nullptr, frame);
        ASSERT_EQ(SIZE, frame->GetWidth());
        const unsigned char* pixels = reinterpret_cast<const unsigned char*>(frame->GetPixels());
        // Rows come bottom first; `row` below counts from the top.
        auto at = [&](int column, int row) { return pixels + ((SIZE - 1 - row) * SIZE + column) * 4; };
        auto solidAt = [&](int column, int row) -> int {
            const unsigned char* p = at(column, row);
            for (int i = 0; i < 2; ++i)
            {
                if (p[0] == solids[i].colour[0] && p[1] == solids[i].colour[1] && p[2] == solids[i].colour[2])
                    return i;
            }
            return -1;
        };
        // Only pixels inside the rectangle are the scene's; the others may
        // hold anything.
        auto inside = [&](int column, int row) {
            const int fromBottom = SIZE - 1 - row;
            return column >= r.GetX() && column < r.GetX() + r.GetWidth() && fromBottom >= r.GetY() &&
                   fromBottom < r.GetY() + r.GetHeight();
        };
        for (int row = 0; row < SIZE; ++row)
        {
            for (int column = 0; column < SIZE; ++column)
            {
                const int i = inside(column, row) ? solidAt(column, row) : -1;
                if (i < 0)
                    continue;
                Drawn& d = solids[i];
                ++d.count;
                d.left = std::min(d.left, column);
                d.right = std::max(d.right, column + 1);
                d.top = std::min(d.top, row);
                d.bottom = std::max(d.bottom, row + 1);
            }
        }
        for (const Drawn& d : solids)
        {
            ASSERT_GT(d.count, 20) << d.node->GetName().GetData() << " is not drawn in the rectangle";
        }

        // Picking: a pixel whose neighbours all show the same thing is picked
        // as what it shows; the solids' edges are not judged.
        int wrong = 0;
        std::string first;
        for (int row = 1; row < SIZE - 1; ++row)
        {
            for (int column = 1; column < SIZE - 1; ++column)
            {
                const bool in = inside(column, row);
                const int shown = in ? solidAt(column, row) : -1;
                bool uniform = true;
                for (int dy = -1; dy <= 1 && uniform; ++dy)
                    for (int dx = -1; dx <= 1 && uniform; ++dx)
                        uniform = inside(column + dx, row + dy) == in &&
                                  (!in || solidAt(column + dx, row + dy) == shown);
                if (!uniform)
                    continue;
                CVUSceneNode* picked = PickAt(manager, dispatcher, column, row);
                const bool right = shown >= 0 ? picked == solids[shown].node
                                              : picked != solids[0].node && picked != solids[1].node;
                if (!right && wrong++ == 0)
                {
                    first = "column " + std::to_string(column) + ", row " + std::to_string(row) + " shows " +
                            (shown >= 0 ? solids[shown].node->GetName().GetData() : "no solid") + ", picked " +
                            (picked != nullptr ? picked->GetName().GetData() : "nothing");
                }
            }
        }
        EXPECT_EQ(0, wrong) << "first: " << first;

        // The helpers: a solid's centre is where it is drawn, and back.
        for (const Drawn& d : solids)
        {
            SCOPED_TRACE(d.node->GetName().GetData());
            const glm::vec3 size = d.node->GetMesh()->GetAxisAlignedBoundingBox().GetBottomRight();
            const glm::vec3 centre(size.x / 2.0f, size.y / 2.0f, 0.0f);
            const glm::vec3 screen = CVUSceneNodeUtility::LocalToScreenSpace(d.node, centre, true);
            EXPECT_NEAR((d.left + d.right) / 2.0f, screen.x, 1.0f);
            EXPECT_NEAR((d.top + d.bottom) / 2.0f, screen.y, 1.0f);
            // Back from the screen. Below an embedded perspective camera the
            // whole chain flattens depth and cannot be inverted in single
            // precision: that way back is not judged here.
            if (!layout.embeddedCamera)
            {
                const glm::vec3 back = CVUSceneNodeUtility::ScreenToLocalSpace(
                    d.node, glm::vec2((d.left + d.right) / 2.0f, (d.top + d.bottom) / 2.0f));
                // One pixel is several composition units.
                EXPECT_NEAR(centre.x, back.x, 8.0f);
                EXPECT_NEAR(centre.y, back.y, 8.0f);
            }
        }

        manager->RemoveScene(view);
        delete view;
        delete manager;
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
        CVUAppContext::GetInstance()->SetSurface(nullptr);
        surface.reset();
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty()) << log.Texts(VU_LOG_SEVERITY_ERROR)[0];
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, OffsetViewportPixels,
    testing::Values(
        Layout{"WholeSurface", CVUViewport(0, 0, SIZE, SIZE), false, CVUViewport(), false, CVUViewport()},
        Layout{"SceneRectangleOffset", CVUViewport(10, 14, 48, 48), false, CVUViewport(), false, CVUViewport()},
        Layout{"SceneRectangleAtTheTop", CVUViewport(0, 16, SIZE, 48), false, CVUViewport(), false, CVUViewport()},
        Layout{"SceneCameraViewportOffset", CVUViewport(10, 14, 48, 48), true, CVUViewport(40, 200, 320, 320),
               false, CVUViewport()},
        Layout{"EmbeddedCameraViewportOffset", CVUViewport(0, 0, SIZE, SIZE), false, CVUViewport(), true,
               CVUViewport(40, 30, 200, 200)},
        Layout{"EmbeddedCameraInAnOffsetRectangle", CVUViewport(10, 14, 48, 48), false, CVUViewport(), true,
               CVUViewport(40, 30, 200, 200)}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });
