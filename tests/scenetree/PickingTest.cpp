#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/VuTestFrameworkScope.h"
#include "renderer/VuRendererPriv.h"
#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "framework/VuAppContext.h"
#include "renderer/VuMesh.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "view/VuSceneView.h"

#include "AdjustmentLayerSetUp.h"
#include "support/VuTestEngine.h"

namespace
{
typedef CVUSceneManager M;

const int SURFACE_W = 1024;
const int SURFACE_H = 768;

CVUAABB Box(const glm::vec3& lo, const glm::vec3& hi)
{
    CVUAABB box;
    box.SetCorners(lo, hi);
    return box;
}

// A node whose mesh is the flat rectangle (0, 0)-(w, h) placed at (x, y).
CVUSceneNode* Solid(CVUSceneManager* manager, const char* name, float x, float y, float w, float h)
{
    CVUSceneNode* node = new CVUSceneNode();
    node->SetName(name);
    node->SetSceneManager(manager);
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    // SetCorners would reorder a flat box; the mesh keeps it as given.
    mesh->SetAxisAlignedBoundingBox(Box(glm::vec3(0.0f), glm::vec3(w, h, 0.0f)));
    node->SetMesh(mesh);
    node->SetPosition(x, y, 0.0f);
    return node;
}

// A 1920 x 1080 composition with a perspective camera, fitted to the surface
// and staged; pointers are posted in surface pixels from the top left.
class Picking : public testing::Test
{
protected:
    // A framework the case makes goes with the fixture.
    CVUTestFrameworkGuard frameworkGuard;

    Picking() : manager(new CVUSceneManager()), dispatcher(new CVUEventDispatcher())
    {
        CVURendererPriv::SetUseNullRenderer(true);
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
        view = new CVUSceneView();
        view->SetName("view");
        view->SetSceneManager(manager);
        view->SetSize(glm::vec3(1920.0f, 1080.0f, 0.0f), false);
        view->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
        camera = new CVUPerspectiveCameraSceneNode();
        camera->SetName("Camera");
        CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 1920.0f, 1080.0f);
        view->AddChild(camera);
    }
    ~Picking() override
    {
        manager->RemoveScene(view);
        delete view;
        delete manager;
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
        delete CVURenderSystem::PeekInstance();
    }

    void Stage(M::SCALE_TYPE scale, const VU_RECT_REL& rect)
    {
        manager->UpdateScene(view, rect, scale, M::VU_V_ALIGN_CENTER, M::VU_H_ALIGN_CENTER);
        manager->AddScene("view", view, 0, M::VU_LAYER_OPAQUE, nullptr);
        manager->Update(true);
    }

    // The node a down at the surface point lands on, or null.
    // A press at a point of the 1920 x 1080 composition, which the stretching
    // stage maps onto the surface.
    CVUSceneNode* PickAtDesign(float x, float y) { return PickAt(x * SURFACE_W / 1920.0f, y * SURFACE_H / 1080.0f); }
    CVUSceneNode* PickAt(float x, float yFromTop)
    {
        CVUActionEvent down(VU_ACTION_DOWN);
        down.SetX(static_cast<VU_INT32>(x + 0.5f));
        down.SetY(static_cast<VU_INT32>(yFromTop + 0.5f));
        down.SetYFromBottom(SURFACE_H - down.GetY());
        down.SetPointerId(0);
        manager->HandleEvent(dispatcher, &down);
        CVUSceneNode* pressed = manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 0);
        CVUActionEvent up(down);
        up.SetType(VU_ACTION_UP);
        manager->HandleEvent(dispatcher, &up);
        return pressed;
    }

    CVUSceneManager* manager;
    CVUSharedPtr<CVUEventDispatcher> dispatcher;
    CVUSceneView* view;
    CVUPerspectiveCameraSceneNode* camera;
};
}  // namespace

TEST_F(Picking, StretchedViewIsPickedWhereItIsDrawn)
{
    CVUSceneNode* node = Solid(manager, "node", 800.0f, 400.0f, 100.0f, 40.0f);
    view->AddChild(node);
    Stage(M::VU_SCALE_STRETCH, VU_RECT_REL(0, 0, SURFACE_W, SURFACE_H));
    EXPECT_EQ(node, PickAtDesign(850.0f, 420.0f));
    EXPECT_EQ(node, PickAtDesign(805.0f, 405.0f));
    EXPECT_EQ(nullptr, PickAtDesign(790.0f, 420.0f));
    EXPECT_EQ(nullptr, PickAtDesign(850.0f, 450.0f));
}

// A scaled view (type 4) in a rectangle offset from the surface's corner: the
// render target's viewport and the camera's differ. Where a point is drawn is
// found forwards, through the camera's view, projection and viewport into the
// target's viewport (whose y counts from the bottom); picking finds it
// backwards by unprojecting.
TEST_F(Picking, ScaledViewInAnOffsetRectangleIsPickedWhereItIsDrawn)
{
    CVUSceneNode* node = Solid(manager, "node", 800.0f, 400.0f, 100.0f, 40.0f);
    view->AddChild(node);
    Stage(M::VU_SCALE_STRETCH_VIEW, VU_RECT_REL(100, 50, 800, 600));
    const CVUViewport& r = view->GetRenderTarget()->GetViewport();
    const CVUViewport& v = camera->GetViewport();
    ASSERT_NE(r, v);
    const glm::mat4 project =
        camera->CalculateViewportMatrix() * camera->GetProjectionMatrix() * camera->GetViewMatrix();
    auto drawnAt = [&](float localX, float localY) {
        const glm::vec4 p = project * node->GetWorldTransform() * glm::vec4(localX, localY, 0.0f, 1.0f);
        const float x = r.GetX() + (p.x / p.w) * r.GetWidth() / v.GetWidth();
        const float yFromTop = (SURFACE_H - r.GetY() - r.GetHeight()) + (p.y / p.w) * r.GetHeight() / v.GetHeight();
        return glm::vec2(x, yFromTop);
    };
    const struct
    {
        glm::vec2 local;
        bool hit;
    } cases[] = {{{50, 20}, true}, {{5, 5}, true}, {{95, 35}, true}, {{-10, 20}, false}, {{50, 60}, false},
                 {{110, 20}, false}};
    for (const auto& c : cases)
    {
        const glm::vec2 at = drawnAt(c.local.x, c.local.y);
        EXPECT_EQ(c.hit ? node : nullptr, PickAt(at.x, at.y)) << c.local.x << ", " << c.local.y;
    }
}

TEST(PickableBox, FlatBoxesAreHitAndDegenerateOnesNever)
{
    const CVURay along(glm::vec3(50.0f, 20.0f, -10.0f), glm::vec3(50.0f, 20.0f, 10.0f));
    const struct
    {
        CVUAABB box;
        bool hit;
    } cases[] = {
        {Box(glm::vec3(0.0f), glm::vec3(100.0f, 40.0f, 0.0f)), true},    // flat, as CreateSolid makes it
        {Box(glm::vec3(0.0f), glm::vec3(100.0f, 40.0f, 1.0f)), true},    // solid
        {CVUAABB(), false},                                              // default point box
        {Box(glm::vec3(50.0f, 0.0f, 0.0f), glm::vec3(50.0f, 40.0f, 0.0f)), false},  // zero width
        {Box(glm::vec3(0.0f, 20.0f, 0.0f), glm::vec3(100.0f, 20.0f, 0.0f)), false},  // one extent only
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.hit, CVUSceneNode::RayHitsPickableBox(c.box, along, nullptr))
            << c.box.GetBottomRight().x << " " << c.box.GetBottomRight().y << " " << c.box.GetBottomRight().z;
    }
    // A mesh box is stored as given: a reversed box is no box.
    CVUAABB reversed;
    reversed.SetCorners(glm::vec3(0.0f), glm::vec3(100.0f, 40.0f, 0.0f));
    EXPECT_FALSE(reversed.IsValid());
}

// A ray lying in the plane of a flat box multiplies 0 by infinity on that
// axis; it meets the box only when it runs within the box's extent.
TEST(PickableBox, RayInThePlaneOfAFlatBox)
{
    const CVUAABB flat = Box(glm::vec3(0.0f), glm::vec3(100.0f, 40.0f, 0.0f));
    glm::vec3 hit(-1.0f);
    EXPECT_TRUE(CVUSceneNode::RayHitsPickableBox(
        flat, CVURay(glm::vec3(-50.0f, 20.0f, 0.0f), glm::vec3(0.0f, 20.0f, 0.0f)), &hit));
    EXPECT_FLOAT_EQ(0.0f, hit.x);
    EXPECT_FALSE(CVUSceneNode::RayHitsPickableBox(
        flat, CVURay(glm::vec3(-50.0f, 60.0f, 0.0f), glm::vec3(0.0f, 60.0f, 0.0f)), nullptr));
    EXPECT_FALSE(CVUSceneNode::RayHitsPickableBox(
        flat, CVURay(glm::vec3(-50.0f, 20.0f, 1.0f), glm::vec3(0.0f, 20.0f, 1.0f)), nullptr));
    EXPECT_FALSE(CVUSceneNode::RayHitsPickableBox(
        flat, CVURay(glm::vec3(-200.0f, 20.0f, 0.0f), glm::vec3(-250.0f, 20.0f, 0.0f)), nullptr))
        << "pointing away from the box";
}

TEST_F(Picking, FlatNodeIsPickedAndItsParentIsNotPruned)
{
    CVUSceneNode* holder = new CVUSceneNode();
    holder->SetSceneManager(manager);
    view->AddChild(holder);
    CVUSceneNode* node = Solid(manager, "node", 800.0f, 400.0f, 100.0f, 40.0f);
    holder->AddChild(node);
    Stage(M::VU_SCALE_STRETCH, VU_RECT_REL(0, 0, SURFACE_W, SURFACE_H));
    EXPECT_TRUE(holder->IsBoundingBoxHit(CVURay(glm::vec3(850.0f, 420.0f, -1.0f), glm::vec3(850.0f, 420.0f, 1.0f))));
    EXPECT_EQ(node, PickAtDesign(850.0f, 420.0f));
}

// A view keeps presses within its mesh's box (its clipping box, tested for
// picking whether clipping is on or not). Grown or moved, by a handler say,
// it is picked where it now lies by the presses that follow before the next
// update, and no longer where it was.
TEST_F(Picking, AViewGrownOrMovedIsPickedWhereItNowLiesBeforeTheNextUpdate)
{
    CVUSceneView* box = new CVUSceneView();
    box->SetName("box");
    box->SetSceneManager(manager);
    // A box with depth: a flat one makes no clipping box.
    box->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
    box->SetSize(glm::vec3(100.0f, 40.0f, 1.0f), false);
    box->SetPosition(800.0f, 400.0f, 0.0f);
    view->AddChild(box);
    Stage(M::VU_SCALE_STRETCH, VU_RECT_REL(0, 0, SURFACE_W, SURFACE_H));
    ASSERT_EQ(box, PickAtDesign(850.0f, 420.0f));
    ASSERT_EQ(nullptr, PickAtDesign(850.0f, 500.0f));
    ASSERT_TRUE(box->GetClippingBox().IsValid());

    box->SetSize(glm::vec3(100.0f, 140.0f, 1.0f), false);
    EXPECT_EQ(box, PickAtDesign(850.0f, 500.0f)) << "the part the view gained";
    box->SetPosition(1200.0f, 400.0f, 0.0f);
    EXPECT_EQ(box, PickAtDesign(1250.0f, 500.0f)) << "where the view went";
    EXPECT_EQ(nullptr, PickAtDesign(850.0f, 420.0f)) << "where the view was";
}

// An adjustment layer drawn in front takes no pointer input: the node behind
// it is picked, and a plain node of the same shape in its place would be.
TEST_F(Picking, PointerPassesThroughAnAdjustmentLayer)
{
    CVUSceneNode* node = Solid(manager, "node", 800.0f, 400.0f, 100.0f, 40.0f);
    view->AddChild(node);
    // The layer draws the effect's 400 x 300 quad.
    CVUTestEngine engine;
    CVUAdjustmentLayerSceneNode* layer = new CVUAdjustmentLayerSceneNode();
    layer->SetSceneManager(manager);
    PrepareAdjustmentLayer(layer, 400, 300, CVUViewport(0, 0, 1920, 1080));
    layer->SetPosition(700.0f, 300.0f, 0.0f);
    view->AddChild(layer);
    ASSERT_TRUE(layer->GetMesh());
    EXPECT_FLOAT_EQ(400.0f, layer->GetMesh()->GetAxisAlignedBoundingBox().GetBottomRight().x);
    CVUSceneNode* cover = Solid(manager, "cover", 700.0f, 600.0f, 400.0f, 300.0f);
    view->AddChild(cover);
    Stage(M::VU_SCALE_STRETCH, VU_RECT_REL(0, 0, SURFACE_W, SURFACE_H));
    EXPECT_EQ(node, PickAtDesign(850.0f, 420.0f));
    EXPECT_EQ(nullptr, PickAtDesign(750.0f, 350.0f));
    EXPECT_EQ(cover, PickAtDesign(750.0f, 650.0f));
    layer->GetEffect(0)->SetEffectOwner(nullptr);
    view->RemoveChild(layer);
    delete layer;
}

// A sibling drawn in front, with its own camera, rewrites the ray for its
// subtree; the node behind it must see the view's ray again.
TEST_F(Picking, EverySiblingSeesItsParentsRayAgain)
{
    CVUSceneNode* behind = Solid(manager, "behind", 800.0f, 400.0f, 100.0f, 40.0f);
    view->AddChild(behind);
    CVUSceneNode* front = new CVUSceneNode();
    front->SetSceneManager(manager);
    view->AddChild(front);
    CVUOrthographicCameraSceneNode* own = new CVUOrthographicCameraSceneNode();
    own->SetViewport(CVUViewport(0, 0, 10, 10));
    front->AddChild(own);
    front->AddChild(Solid(manager, "far", 5000.0f, 5000.0f, 10.0f, 10.0f));
    Stage(M::VU_SCALE_STRETCH, VU_RECT_REL(0, 0, SURFACE_W, SURFACE_H));
    EXPECT_EQ(behind, PickAtDesign(850.0f, 420.0f));
}

// A camera named like an imported composition's ("…_AL Camera") marks a
// node whose children take the ray as the node received it.
TEST_F(Picking, AfterEffectsCameraPassesTheReceivedRayThrough)
{
    const char* names[] = {"Comp 1_AL Camera", "Comp 1_al camera"};
    for (const char* name : names)
    {
        CVUSceneNode* holder = new CVUSceneNode();
        holder->SetSceneManager(manager);
        CVUOrthographicCameraSceneNode* imported = new CVUOrthographicCameraSceneNode();
        imported->SetName(name);
        imported->SetViewport(CVUViewport(0, 0, 10, 10));
        holder->AddChild(imported);
        CVUSceneNode* node = Solid(manager, "node", 800.0f, 400.0f, 100.0f, 40.0f);
        holder->AddChild(node);
        view->AddChild(holder);
        Stage(M::VU_SCALE_STRETCH, VU_RECT_REL(0, 0, SURFACE_W, SURFACE_H));
        CVUSceneNode* picked = PickAtDesign(850.0f, 420.0f);
        if (std::string(name).find("_AL Camera") != std::string::npos)
        {
            EXPECT_EQ(node, picked) << name;
        }
        else
        {
            EXPECT_EQ(nullptr, picked) << name << ": the case differs, so the camera converts the ray";
        }
        manager->RemoveScene(view);
        view->RemoveChild(holder);
        delete holder;
    }
    manager->AddScene("view", view, 0, M::VU_LAYER_OPAQUE, nullptr);
}

// An imported root view with an adjustment layer holds the layer's camera
// ("..._AL Camera", drawn first, with the layer's offscreen target) beside its
// screen camera. The screen camera is the active one and converts the pointer.
TEST_F(Picking, RootViewWithAnAdjustmentLayerCameraIsPickedWhereItIsDrawn)
{
    CVUPerspectiveCameraSceneNode* layerCamera = new CVUPerspectiveCameraSceneNode();
    layerCamera->SetName("view_AL Camera");
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(layerCamera, 1000.0f, 1920.0f, 1080.0f);
    layerCamera->SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
    view->AddChild(layerCamera, 0);
    CVUSceneNode* node = Solid(manager, "node", 800.0f, 400.0f, 100.0f, 40.0f);
    view->AddChild(node);
    Stage(M::VU_SCALE_STRETCH, VU_RECT_REL(0, 0, SURFACE_W, SURFACE_H));
    EXPECT_EQ(node, PickAtDesign(850.0f, 420.0f));
    EXPECT_EQ(nullptr, PickAtDesign(790.0f, 420.0f));
}

// A button embedded in a view that is fitted with a scale (type 4, in a
// rectangle of another aspect): the button's own composition camera draws
// through its camera matrix, which holds the view's scale. The visible centre
// is found as the renderer finds it (the view's projection and view, then the
// button camera's matrix, then the target's viewport), and a click there hits.
TEST_F(Picking, ScaledFitButtonIsHitAtItsVisibleCentre)
{
    CVUSceneNode* button = new CVUSceneNode();
    button->SetName("button");
    button->SetSceneManager(manager);
    button->SetSize(glm::vec3(200.0f, 100.0f, 0.0f), false);
    button->SetPosition(600.0f, 300.0f, 0.0f);
    CVUPerspectiveCameraSceneNode* buttonCamera = new CVUPerspectiveCameraSceneNode();
    buttonCamera->SetName("Button Camera");
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(buttonCamera, 500.0f, 200.0f, 100.0f);
    button->AddChild(buttonCamera);
    CVUSceneNode* face = Solid(manager, "face", 50.0f, 25.0f, 100.0f, 50.0f);
    button->AddChild(face);
    view->AddChild(button);
    Stage(M::VU_SCALE_STRETCH_VIEW, VU_RECT_REL(100, 50, 800, 600));
    ASSERT_NE(glm::vec3(1.0f), view->GetScale());
    manager->Update(true);

    const CVUViewport& r = view->GetRenderTarget()->GetViewport();
    const glm::mat4 drawn = camera->GetProjectionMatrix() * camera->GetViewMatrix() * buttonCamera->GetCameraMatrix();
    auto visibleAt = [&](float localX, float localY) {
        const glm::vec4 clip = drawn * face->GetWorldTransform() * glm::vec4(localX, localY, 0.0f, 1.0f);
        const float x = r.GetX() + (clip.x / clip.w + 1.0f) / 2.0f * r.GetWidth();
        const float yFromBottom = r.GetY() + (clip.y / clip.w + 1.0f) / 2.0f * r.GetHeight();
        return glm::vec2(x, SURFACE_H - yFromBottom);
    };
    const glm::vec2 centre = visibleAt(50.0f, 25.0f);
    EXPECT_EQ(face, PickAt(centre.x, centre.y)) << centre.x << ", " << centre.y;
    const glm::vec2 inside = visibleAt(10.0f, 10.0f);
    EXPECT_EQ(face, PickAt(inside.x, inside.y)) << inside.x << ", " << inside.y;
    const glm::vec2 outside = visibleAt(-20.0f, 25.0f);
    EXPECT_NE(face, PickAt(outside.x, outside.y)) << outside.x << ", " << outside.y;
}
