// Drawing and picking agree: a solid in a camera-fitted, staged view is drawn
// on llvmpipe where a pointer finds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventHandler.h"
#include "framework/VuAppContext.h"
#include "framework/VuAppLifecycleDeleteQueue.h"
#include "graphics/VuBitmap.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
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
// Side of the square surface in pixels, and also the row length used to index the pixels read
// back.
const int SIZE = 64;

// Names every click it sees at its target.
class CVUClickRecorder : public CVUEventHandler
{
public:
    bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event) override
    {
        // The cast is unchecked, so this recorder may be attached to scene nodes only. The name is
        // copied into a string and stays valid after the node is deleted.
        clicks.push_back(static_cast<const CVUSceneNode*>(event->GetCurrentTarget())->GetName().GetData());
        return true;
    }
    std::vector<std::string> clicks;
};
}  // namespace

// A 320 x 320 composition fitted to the 64 x 64 surface (a fifth of its size)
// holds a red 100 x 40 solid at (100, 140): on the screen (20, 28)-(40, 36)
// from the top left. One frame is drawn over a blue clear, then a tap at the
// solid's centre is posted.
TEST(SolidPixels, SolidIsDrawnAndPickedAtTheSamePlace)
{
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    ASSERT_NE(nullptr, context) << "no llvmpipe context";
    // Lives outside the inner block, so errors logged while the engine shuts down are still caught
    // by the last check.
    CVUTestLogCapture log;
    {
        CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
        CVUSurface::Config config = {SIZE, SIZE, 32, false, nullptr};
        std::unique_ptr<CVUSurface> surface(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
        // The raw pointer stays with the context while the unique_ptr owns the surface, so the
        // context must be cleared before the surface is reset.
        CVUAppContext::GetInstance()->SetSurface(surface.get());
        CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        CVUSceneManager* manager = new CVUSceneManager();
        // Posted pointer events reach the scene through this registration. It has to be undone
        // before the manager is deleted.
        dispatcher->RegisterEventHandler(manager);

        CVUSceneView* view = new CVUSceneView();
        view->SetName("Scene");
        view->SetSceneManager(manager);
        view->SetSize(glm::vec3(320.0f, 320.0f, 0.0f), false);
        CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport()));
        // Blue shares no channel with the solid's red, so an uncovered pixel can't pass for a
        // drawn one.
        target->SetClearColor(CVUColor(0.0f, 0.0f, 1.0f, 1.0f));
        target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
        view->SetRenderTarget(target);
        CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
        CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 320.0f, 320.0f);
        view->AddChild(camera);
        CVUSceneNode* solid = CVUSceneNodeUtility::CreateSolid(manager, CVUColor(1.0f, 0.0f, 0.0f, 1.0f), 100, 40);
        solid->SetName("solid");
        solid->SetPosition(100.0f, 140.0f, 0.0f);
        view->AddChild(solid);
        CVUClickRecorder recorder;
        // The solid is given the address of a local object. The view, and the solid with it, is
        // deleted before the recorder goes out of scope.
        solid->AddEventListener(VU_ACTION_CLICK, &recorder, CVUEventTarget::EVENT_PHASE_BUBBLE);
        // Fitting scales both axes by 64 / 320 = 0.2, so the solid's left edge moves from 100 to
        // 20 and its right edge from 200 to 40.
        manager->UpdateScene(view, VU_RECT_REL(0, 0, SIZE, SIZE), CVUSceneManager::VU_SCALE_STRETCH,
                             CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER);
        ASSERT_TRUE(manager->AddScene("Scene", view, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));

        // The scene is updated before it is drawn, and the pixels are read after that, so the
        // bitmap holds this one frame.
        manager->Update(true);
        engine.RunFrame();
        manager->Draw();

        std::unique_ptr<CVUBitmap> frame(CVUGPUExportUtilities::ReadPixels(*view->GetRenderTarget()));
        ASSERT_NE(nullptr, frame);
        ASSERT_EQ(SIZE, frame->GetWidth());
        const unsigned char* pixels = reinterpret_cast<const unsigned char*>(frame->GetPixels());
        int wrong = 0;
        std::string first;
        // Rows come bottom first; the solid covers rows 28 to 35 from the
        // bottom and columns 20 to 39. The pixels on its edges are not judged.
        for (int row = 0; row < SIZE; ++row)
        {
            for (int column = 0; column < SIZE; ++column)
            {
                // Strictly inside are rows 29 to 34 and columns 21 to 38, 108 pixels in all. The
                // ring of 52 pixels around them is neither inside nor outside, so rounding at the
                // edges can't fail the test.
                const bool inside = row > 28 && row < 35 && column > 20 && column < 39;
                const bool outside = row < 28 || row > 35 || column < 20 || column > 39;
                if (!inside && !outside)
                    continue;
                // Four bytes per pixel, rows packed without padding: row 28, column 20 starts at
                // (28 * 64 + 20) * 4 = 7248.
                const unsigned char* p = pixels + (row * SIZE + column) * 4;
                const bool red = p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255;
                const bool blue = p[0] == 0 && p[1] == 0 && p[2] == 255 && p[3] == 255;
                if ((inside && !red) || (outside && !blue))
                {
                    // Every mismatch is counted, but just the first is described, which keeps a
                    // completely wrong frame from flooding the output.
                    if (wrong++ == 0)
                        first = "column " + std::to_string(column) + ", row " + std::to_string(row) + ": " +
                                std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) +
                                " " + std::to_string(p[3]);
                }
            }
        }
        EXPECT_EQ(0, wrong) << "first wrong pixel at " << first;

        // The recorder listens for clicks, and a click takes both a press and a release, here at
        // the same point.
        for (VU_EVENT_TYPE kind : {VU_ACTION_DOWN, VU_ACTION_UP})
        {
            CVUActionEvent* event = new CVUActionEvent(kind);
            // Undoing the fit, (30, 32) is (150, 160) in the composition: the solid's corner (100,
            // 140) plus half of 100 x 40.
            event->SetX(30);
            event->SetY(32);
            // The height from the bottom goes with the height from the top. At mid-surface both
            // are 32.
            event->SetYFromBottom(SIZE - 32);
            dispatcher->PostEvent(event, 0, false);
        }
        dispatcher->ProcessAllEvents();
        // Comparing the whole list also rejects a second click.
        EXPECT_EQ(std::vector<std::string>{"solid"}, recorder.clicks);

        // Teardown order matters: the scene leaves the manager before the view is deleted, and the
        // manager leaves the dispatcher before it is deleted in turn.
        manager->RemoveScene(view);
        delete view;
        dispatcher->UnregisterEventHandler(manager);
        delete manager;
        // Handles events still queued after the teardown above, while the default dispatcher is in
        // place.
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
        CVUAppContext::GetInstance()->SetSurface(nullptr);
        surface.reset();
        CVUAppLifecycleDeleteQueue::DestroyInstance();
    }
    // The message may index the first error because gtest evaluates it on failure alone, when the
    // list is not empty.
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_ERROR).empty()) << log.Texts(VU_LOG_SEVERITY_ERROR)[0];
}
