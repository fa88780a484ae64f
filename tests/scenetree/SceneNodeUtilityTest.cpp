/*
 * Checks the conversions between a node's local space, the world and the screen, and the lookup of
 * render target and camera matrix they rest on. The fixture builds one fitted scene: the target
 * sits on the view, and the camera and the converted node are both children of that view. Expected
 * values are worked out from the composition size and the viewport size. The standalone tests use
 * bare nodes without a scene, to reach the flip of y, missing input, a singular transform and
 * proxy lists.
 */
#include <gtest/gtest.h>

#include <list>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "renderer/VuRendererPriv.h"
#include "framework/VuAppContext.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "scenetree/VuSceneNodeUtility.h"
#include "support/VuTestLogCapture.h"
#include "view/VuSceneView.h"

namespace
{
typedef CVUSceneNodeUtility U;

CVUSharedPtr<CVURenderTarget> Target(const CVUViewport& viewport)
{
    return CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(viewport));
}

// A 1920 x 1080 view with a perspective camera, fitted to 1024 x 768, and a
// child moved, turned and scaled inside it.
class NodeUtility : public testing::Test
{
protected:
    NodeUtility() : manager(new CVUSceneManager())
    {
        // Chosen before the view and its target exist, so the scene is set up with the null
        // renderer already selected.
        CVURendererPriv::SetUseNullRenderer(true);
        view = new CVUSceneView();
        view->SetSceneManager(manager);
        view->SetSize(glm::vec3(1920.0f, 1080.0f, 0.0f), false);
        view->SetRenderTarget(Target(CVUViewport()));
        camera = new CVUPerspectiveCameraSceneNode();
        // The near and far planes are set after this call and lie 500 to either side of the 1000
        // passed here.
        CVUPerspectiveCameraSceneNode::ConfigurePerspective(camera, 1000.0f, 1920.0f, 1080.0f);
        // A near plane close to the eye would leave little depth precision.
        camera->SetNearPlane(500.0f);
        camera->SetFarPlane(1500.0f);
        view->AddChild(camera);
        child = new CVUSceneNode();
        child->SetName("child");
        child->SetPosition(300.0f, 200.0f, 0.0f);
        child->SetRotation(0.0f, 0.0f, 30.0f);
        child->SetScale(2.0f, 1.5f, 1.0f);
        view->AddChild(child);
        // Stretch scales the axes separately: x by 1024 / 1920 = 0.533 and y by 768 / 1080 =
        // 0.711.
        manager->UpdateScene(view, VU_RECT_REL(0, 0, 1024, 768), CVUSceneManager::VU_SCALE_STRETCH,
                             CVUSceneManager::VU_V_ALIGN_CENTER, CVUSceneManager::VU_H_ALIGN_CENTER);
        // Runs after the children are attached and the view is fitted, because the tests read
        // matrices without updating again.
        view->Update(true);
    }
    ~NodeUtility() override
    {
        // The camera and child were handed to the view, so they are not deleted here. The view
        // goes before the manager it was given.
        delete view;
        delete manager;
        delete CVURenderSystem::PeekInstance();
    }

    CVUSceneManager* manager;
    CVUSceneView* view;
    CVUPerspectiveCameraSceneNode* camera;
    CVUSceneNode* child;
};
}  // namespace

TEST_F(NodeUtility, TargetAndMatrixComeFromAboveTheNode)
{
    const std::pair<CVUSharedPtr<CVURenderTarget>, glm::mat4> found = U::GetRenderTargetAndCameraMatrix(child);
    EXPECT_EQ(view->GetRenderTarget().Get(), found.first.Get());
    // Compared exactly, not within a tolerance: the result must be this product in this order,
    // projection on the left.
    const glm::mat4 expected = camera->GetProjectionMatrix() * camera->GetViewMatrix();
    EXPECT_EQ(expected, found.second);
    // The view's own target is not examined.
    EXPECT_FALSE(U::GetRenderTargetAndCameraMatrix(view).first);
    EXPECT_FALSE(U::GetRenderTargetAndCameraMatrix(nullptr).first);
}

TEST_F(NodeUtility, ScreenToLocalUndoesLocalToScreen)
{
    // The points lie in the local plane z = 0. The way back receives just x and y, so a point with
    // another z could not be recovered.
    const glm::vec3 points[] = {{0.0f, 0.0f, 0.0f}, {10.0f, 20.0f, 0.0f}, {-40.0f, 75.5f, 0.0f}};
    for (const glm::vec3& p : points)
    {
        const glm::vec3 screen = U::LocalToScreenSpace(child, p, true);
        EXPECT_LT(glm::distance(p, U::ScreenToLocalSpace(child, glm::vec2(screen.x, screen.y))), 0.05f);
    }
    // The child's origin lies at composition (300, 200): a 1024 x 768 stretch
    // of 1920 x 1080 puts it at (160, 142.2) from the top left.
    const glm::vec3 origin = U::LocalToScreenSpace(child, glm::vec3(0.0f), true);
    EXPECT_NEAR(300.0f * 1024.0f / 1920.0f, origin.x, 0.01f);
    EXPECT_NEAR(200.0f * 768.0f / 1080.0f, origin.y, 0.01f);
}

TEST(NodeUtilityFlip, WindowYIsMeasuredFromTheTopOfTheViewport)
{
    CVUSceneNode node;
    // With bottom 0 and top 768 this matrix has y growing upwards. The point at y = 100 is 100
    // pixels above the bottom, hence 768 - 100 = 668 from the top.
    const glm::mat4 pixels = glm::ortho(0.0f, 1024.0f, 0.0f, 768.0f, -1.0f, 1.0f);
    const glm::vec3 screen =
        U::LocalToScreenSpace(&node, glm::vec3(10.0f, 100.0f, 0.0f), Target(CVUViewport(0, 0, 1024, 768)), pixels, true);
    EXPECT_NEAR(10.0f, screen.x, 1e-3f);
    EXPECT_NEAR(668.0f, screen.y, 1e-3f);
}

TEST(NodeUtilityErrors, MissingNodesAndTargetsGiveZeroAndLogAsAsked)
{
    CVUTestLogCapture log;
    // The silent call has to come first, since the same capture must still be empty after it.
    EXPECT_EQ(glm::vec3(0.0f), U::LocalToScreenSpace(nullptr, glm::vec3(1.0f), false));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(glm::vec3(0.0f), U::LocalToScreenSpace(nullptr, glm::vec3(1.0f), true));
    EXPECT_TRUE(log.Contains("LocalToScreenSpace: Node specified is null, can not do conversion"));
    // Without a parent there is no target to find. The node was given no name, so the message
    // calls it "Unnamed".
    CVUSceneNode lonely;
    EXPECT_EQ(glm::vec3(0.0f), U::LocalToScreenSpace(&lonely, glm::vec3(1.0f), true));
    EXPECT_TRUE(log.Contains(
        "LocalToScreenSpace: Couldn't convert to screen space for Unnamed node due to missing render target"));
    EXPECT_EQ(glm::vec3(0.0f), U::ScreenToLocalSpace(nullptr, glm::vec2(1.0f)));
    EXPECT_TRUE(log.Contains("ScreenToLocalSpace:Node specified is null, can not do conversion"));
}

TEST(NodeUtilityRelative, SameNodeGivesThePointAndASingularNodeGivesZero)
{
    CVUSceneNode a;
    a.SetPosition(5.0f, 6.0f, 7.0f);
    a.SetRotation(10.0f, 20.0f, 30.0f);
    a.SetScale(2.0f, 3.0f, 4.0f);
    const glm::vec3 p(1.5f, -2.0f, 8.0f);
    // Going out of a node's space and back into the same one must cancel its rotation and uneven
    // scale, up to rounding.
    EXPECT_LT(glm::distance(p, U::LocalToRelativeSpace(&a, &a, p)), 1e-4f);

    CVUSceneNode flat;
    // A zero x scale flattens the node, so its transform has no inverse and no relative point
    // exists.
    flat.SetScale(0.0f, 1.0f, 1.0f);
    CVUTestLogCapture log;
    EXPECT_EQ(glm::vec3(0.0f), U::LocalToRelativeSpace(&a, &flat, p));
    EXPECT_EQ(1u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
}

TEST_F(NodeUtility, WorldToScreenSpaceWithAndWithoutASurface)
{
    CVUAABB box;
    box.SetCorners(glm::vec3(300.0f, 200.0f, 0.0f), glm::vec3(500.0f, 300.0f, 1.0f));
    // Below no target the world box comes back unchanged.
    CVUSceneNode lonely;
    const CVUAABB same = U::WorldToScreenSpace(&lonely, box);
    EXPECT_EQ(box.GetTopLeft(), same.GetTopLeft());
    EXPECT_EQ(box.GetBottomRight(), same.GetBottomRight());
    // No surface: flipped within the target's viewport, which the fit set to 1024 x 768.
    ASSERT_EQ(nullptr, CVUAppContext::GetInstance()->GetSurface());
    ASSERT_EQ(768, view->GetRenderTarget()->GetViewport().GetHeight());
    // The x tolerance is wider than the 0.01 used for a single point: the box is one unit deep,
    // and perspective shifts its front and back faces slightly apart. The edges at 300 and 500
    // land near 160 and 266.7.
    const CVUAABB screen = U::WorldToScreenSpace(child, box);
    EXPECT_NEAR(300.0f * 1024.0f / 1920.0f, screen.GetTopLeft().x, 0.5f);
    EXPECT_NEAR(500.0f * 1024.0f / 1920.0f, screen.GetBottomRight().x, 0.5f);
    // The flip reverses y, so the corners have to be put in order again for the top to stay the
    // smaller value.
    EXPECT_TRUE(screen.GetTopLeft().y < screen.GetBottomRight().y);
}

TEST(NodeUtilityProxies, OneProxyPerNodeInOrder)
{
    CVUSceneNode a, b;
    // The first node is repeated on purpose: duplicates are kept, giving three proxies rather than
    // two.
    const std::list<CVUSharedPtr<CVUSceneNodeProxy> > proxies = U::GetProxyList({&a, &b, &a});
    ASSERT_EQ(3u, proxies.size());
    EXPECT_EQ(&a, proxies.front()->GetNode());
    EXPECT_EQ(&a, proxies.back()->GetNode());
}
