/*
 * Tests how the scene manager registers, finds, removes and deletes scenes, and how it tracks
 * nodes that capture input. Scenes that count their own deletion show who owns what: AddScene
 * passes ownership to the manager, RemoveScene gives it back, and scenes still registered are
 * deleted with the manager. The deletion cases also install a default event dispatcher, because
 * queued deletions wait until its events are processed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "event/VuEventDispatcher.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneManager.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A scene root that reports its deletion.
class CVUWatchedScene : public CVUSceneNode
{
public:
    // The counter belongs to the caller and must outlive the scene. The render target is set
    // because AddScene refuses a root without one.
    CVUWatchedScene(const char* name, int* deletions) : m_pDeletions(deletions)
    {
        SetName(name);
        SetRenderTarget(CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateScreenTarget(CVUViewport())));
    }
    ~CVUWatchedScene() override { ++*m_pDeletions; }

private:
    int* m_pDeletions;
};

std::vector<std::string> Names(const std::vector<CVUSceneNode*>& nodes)
{
    std::vector<std::string> names;
    for (CVUSceneNode* node : nodes)
    {
        names.push_back(std::string(node->GetName()));
    }
    return names;
}

class SceneManager : public testing::Test
{
protected:
    SceneManager() : manager(new CVUSceneManager()), deletions(0) {}
    // The manager is deleted before the members go, so scenes deleted with it still find the
    // counter. Tests that delete it themselves set the pointer to null, which makes this delete do
    // nothing.
    ~SceneManager() override { delete manager; }

    CVUWatchedScene* Scene(const char* name) { return new CVUWatchedScene(name, &deletions); }

    CVUSceneManager* manager;
    int deletions;
};

// The default dispatcher of the main thread, removed afterwards.
class SceneManagerDeletion : public SceneManager
{
protected:
    SceneManagerDeletion() : dispatcher(new CVUEventDispatcher())
    {
        CVUEventDispatcher::SetDefaultDispatcher(dispatcher);
    }
    // Runs before the base destructor, so pending deletions are processed while a manager the test
    // has kept still exists.
    ~SceneManagerDeletion() override
    {
        dispatcher->ProcessAllEvents();
        CVUEventDispatcher::RemoveDefaultDispatcher();
    }

    CVUSharedPtr<CVUEventDispatcher> dispatcher;
};
}  // namespace

TEST_F(SceneManager, LogicalRootIsAFocusRootOwnedByTheManager)
{
    CVUSceneNode* root = manager->GetLogicalRoot();
    EXPECT_EQ(CVUString("LogicalRoot"), root->GetName());
    EXPECT_TRUE(root->IsFocusRoot());
    EXPECT_EQ(manager, root->GetSceneManager());
    EXPECT_EQ(0u, manager->GetSceneCount());
}

TEST_F(SceneManager, LayerIndicesOrderTheRootsChildren)
{
    // Added out of order on purpose: 5, 1, 3, 3 has to become 1, 3, 3, 5. C stays ahead of D
    // because scenes with equal indices keep the order in which they were added.
    ASSERT_TRUE(manager->AddScene("A", Scene("A"), 5, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    ASSERT_TRUE(manager->AddScene("B", Scene("B"), 1, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    ASSERT_TRUE(manager->AddScene("C", Scene("C"), 3, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    ASSERT_TRUE(manager->AddScene("D", Scene("D"), 3, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    EXPECT_EQ((std::vector<std::string>{"B", "C", "D", "A"}), Names(manager->GetStagedScenes()));
    EXPECT_EQ(4u, manager->GetStagedSceneCount());
    VU_INT32 index = -1;
    EXPECT_TRUE(manager->GetSceneLayerIndex("D", index));
    EXPECT_EQ(3, index);
    EXPECT_FALSE(manager->GetSceneLayerIndex("missing", index));
    // A failed look-up leaves the output alone, so the 3 read for D is still there.
    EXPECT_EQ(3, index);

    ASSERT_TRUE(manager->UpdateSceneLayerIndex("B", 4));
    EXPECT_EQ((std::vector<std::string>{"C", "D", "B", "A"}), Names(manager->GetStagedScenes()));
    EXPECT_FALSE(manager->UpdateSceneLayerIndex("missing", 0));
    EXPECT_GE(manager->GetDrawList().capacity(), 200u);
}

TEST_F(SceneManager, RefusalsLogAndRegisterNothing)
{
    CVUTestLogCapture log;
    CVUSceneNode parent;
    CVUSceneNode* child = Scene("child");
    parent.AddChild(child);
    // A refused node stays with the caller, so this one can live on the stack; an accepted node
    // would later be deleted by the manager.
    CVUSceneNode bare;
    ASSERT_TRUE(manager->AddScene("taken", Scene("taken"), 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    CVUSceneNode* unstaged = Scene("unstaged");
    ASSERT_TRUE(manager->AddScene("unstaged", unstaged, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    // Unstaging comes with the staging operations; detach it by hand.
    manager->RemoveScene(unstaged);
    CVUWatchedScene* again = Scene("again");
    log.Clear();

    // The refusals in turn: a null node, a node with a parent, a node without a render target and
    // a name already in use. The exact list below shows that each logs one error.
    EXPECT_FALSE(manager->AddScene("null", nullptr, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    EXPECT_FALSE(manager->AddScene("child", child, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    EXPECT_FALSE(manager->AddScene("bare", &bare, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    EXPECT_FALSE(manager->AddScene("taken", again, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    EXPECT_EQ((std::vector<std::string>{"Invalid Scene Node", "Scene Node with name [child] has a parent",
                                        "Scene Node with name [bare] does not have a render target",
                                        "Scene Node with name [taken] already in SceneManager"}),
              log.Texts(VU_LOG_SEVERITY_ERROR));
    for (const CVUTestLogCapture::Line& line : log.Lines())
    {
        EXPECT_EQ("CVUSceneManager", line.tag);
    }
    EXPECT_EQ(1u, manager->GetSceneCount());
    EXPECT_EQ(nullptr, again->GetParent());
    delete again;
    delete unstaged;
}

TEST_F(SceneManager, RemoveSceneHandsTheSceneBack)
{
    CVUWatchedScene* scene = Scene("S");
    ASSERT_TRUE(manager->AddScene("S", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    // Detaches the scene and forgets its name without deleting it: the counter stays at 0, and the
    // caller has to delete the scene.
    ASSERT_TRUE(manager->RemoveScene("S"));
    EXPECT_EQ(nullptr, scene->GetParent());
    EXPECT_EQ(nullptr, manager->GetScene("S"));
    EXPECT_EQ(0u, manager->GetSceneCount());
    EXPECT_EQ(0, deletions);

    CVUTestLogCapture log;
    CVUSceneNode* plain = new CVUSceneNode();
    plain->SetName("plain");
    // A node put under the logical root by hand is listed among the staged scenes although it was
    // never registered.
    manager->GetLogicalRoot()->AddChild(plain);
    EXPECT_EQ((std::vector<std::string>{"plain"}), Names(manager->GetStagedScenes()));
    // Returns false because plain is not registered, yet detaches it from the root all the same,
    // so the test has to delete it.
    EXPECT_FALSE(manager->RemoveScene(plain));
    EXPECT_EQ(nullptr, plain->GetParent());
    EXPECT_FALSE(manager->RemoveScene("S"));
    EXPECT_EQ((std::vector<std::string>{"pSceneNode is not a root scene node", "'S' does not name a root scene node"}),
              log.Texts(VU_LOG_SEVERITY_ERROR));
    EXPECT_EQ("CVUSceneManager::RemoveScene", log.Lines().front().tag);
    delete plain;
    delete scene;
}

TEST_F(SceneManager, LayerTypeAndViewportLiveOnTheRenderTarget)
{
    CVUViewport viewport(1, 2, 300, 400);
    ASSERT_TRUE(manager->AddScene("T", Scene("T"), 0, CVUSceneManager::VU_LAYER_TRANSPARENT, &viewport));
    CVUSceneManager::LAYER_TYPE type = CVUSceneManager::VU_LAYER_OPAQUE;
    CVUViewport read;
    ASSERT_TRUE(manager->GetSceneProperties("T", type, read));
    EXPECT_EQ(CVUSceneManager::VU_LAYER_TRANSPARENT, type);
    EXPECT_EQ(viewport, read);
    // A null viewport keeps the present one: only the layer type changes, and 300 x 400 at 1, 2 is
    // read back again.
    ASSERT_TRUE(manager->UpdateSceneProperties("T", CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    ASSERT_TRUE(manager->GetSceneProperties("T", type, read));
    EXPECT_EQ(CVUSceneManager::VU_LAYER_OPAQUE, type);
    EXPECT_EQ(viewport, read);

    CVUTestLogCapture log;
    EXPECT_FALSE(manager->GetSceneProperties("none", type, read));
    EXPECT_FALSE(manager->UpdateSceneProperties("none", CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    EXPECT_EQ(2, log.Count("'none' does not name a root scene node"));
}

TEST_F(SceneManager, ShowAndHideScenes)
{
    CVUSceneNode* a = Scene("A");
    CVUSceneNode* b = Scene("B");
    manager->AddScene("A", a, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    manager->AddScene("B", b, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    manager->HideStagedScenes();
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    manager->ShowScene("A");
    manager->ShowScene("missing");
    EXPECT_TRUE(a->IsVisible());
    manager->ShowStagedScenes();
    manager->HideScene("B");
    EXPECT_FALSE(b->IsVisible());
}

TEST_F(SceneManager, DestroyingTheManagerDeletesEveryScene)
{
    manager->AddScene("A", Scene("A"), 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    CVUWatchedScene* b = Scene("B");
    manager->AddScene("B", b, 1, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    // The proxy is held by a shared pointer and outlives its node. Its null answer afterwards
    // shows that the logical root went with the manager.
    CVUSharedPtr<CVUSceneNodeProxy> root = manager->GetLogicalRoot()->GetSceneNodeProxy();
    delete manager;
    manager = nullptr;
    EXPECT_EQ(2, deletions);
    EXPECT_EQ(nullptr, root->GetNode());
}

TEST_F(SceneManagerDeletion, QueuedNodesGoAtTheNextPass)
{
    CVUSceneNode* scene = Scene("S");
    CVUSceneNode* early = Scene("early");
    manager->AddScene("S", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr);
    CVUSceneNode* child = new CVUSceneNode();
    scene->AddChild(child);
    // RequestDeletion uses the manager's queue only if the node knows its manager; the next test
    // shows the way taken without one.
    child->SetSceneManager(manager);
    CVUSharedPtr<CVUSceneNodeProxy> proxy = child->GetSceneNodeProxy();
    child->RequestDeletion();
    manager->QueueForDeletion(early);
    manager->QueueForDeletion(nullptr);
    EXPECT_EQ(child, proxy->GetNode());
    delete early;  // deleted by other means before the pass
    EXPECT_EQ(1, deletions);
    // The pass deletes the child, which also leaves its parent, and skips early, which is already
    // gone. The counter stays at 1 because child is a plain node that counts nothing and early is
    // not deleted twice.
    dispatcher->ProcessAllEvents();
    EXPECT_EQ(nullptr, proxy->GetNode());
    EXPECT_EQ(0u, scene->GetChildCount());
    EXPECT_EQ(1, deletions);
}

TEST_F(SceneManagerDeletion, NodesWithoutAManagerGoThroughDeleteLater)
{
    CVUSceneNode* loose = Scene("loose");
    // With no manager to queue it, the node is deleted through the default dispatcher and lives
    // until the events are processed.
    loose->RequestDeletion();
    EXPECT_EQ(0, deletions);
    dispatcher->ProcessAllEvents();
    EXPECT_EQ(1, deletions);
}

namespace
{
// Queues a node for deletion from its own destructor, as views that drop
// helper nodes do while the manager tears them down.
class CVUDroppingScene : public CVUWatchedScene
{
public:
    CVUDroppingScene(CVUSceneManager* manager, CVUSceneNode* helper, int* deletions)
        : CVUWatchedScene("dropping", deletions), m_pManager(manager), m_pHelper(helper)
    {
    }
    // Runs while the manager's own destructor is deleting its scenes, so the manager must still be
    // able to take this call.
    ~CVUDroppingScene() override { m_pManager->QueueForDeletion(m_pHelper); }

private:
    CVUSceneManager* m_pManager;
    CVUSceneNode* m_pHelper;
};
}  // namespace

TEST_F(SceneManagerDeletion, DuringDestructionDeletionIsImmediate)
{
    CVUWatchedScene* helper = Scene("helper");
    manager->AddScene("D", new CVUDroppingScene(manager, helper, &deletions), 0, CVUSceneManager::VU_LAYER_OPAQUE,
                      nullptr);
    // Deletes the dropping scene, whose destructor queues the helper. A later pass would have no
    // manager to work with, so the helper goes at once: two deletions and no event left behind.
    delete manager;
    manager = nullptr;
    EXPECT_EQ(2, deletions);
    EXPECT_EQ(0, dispatcher->GetEventCount());
}

TEST_F(SceneManager, SpecialTargetsMoveTheirRoleBits)
{
    CVUSceneNode n;
    CVUSceneNode m;
    manager->SetPointerCaptureNode(&n, 3);
    EXPECT_EQ(&n, manager->GetPointerCaptureNode(3));
    EXPECT_NE(0u, n.GetSpecialTypes() & VU_SPECIAL_EVENT_TARGET_POINTER_CAPTURE);
    // Setting the same node again must not lose its bit, as would happen if the old holder's bit
    // were cleared after the new one was set.
    manager->SetPointerCaptureNode(&n, 3);
    EXPECT_NE(0u, n.GetSpecialTypes() & VU_SPECIAL_EVENT_TARGET_POINTER_CAPTURE);
    manager->SetPointerCaptureNode(&m, 3);
    EXPECT_EQ(0u, n.GetSpecialTypes());
    EXPECT_EQ(VU_SPECIAL_EVENT_TARGET_POINTER_CAPTURE, m.GetSpecialTypes());

    // Index 10 is out of range: nothing is stored and n gets no bit. The general setter refuses it
    // too, and NOT_INTERACTIVE has no slot to fill even at index 0.
    manager->SetPointerCaptureNode(&n, 10);
    EXPECT_EQ(nullptr, manager->GetPointerCaptureNode(10));
    EXPECT_EQ(0u, n.GetSpecialTypes());
    manager->SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_KEYBOARD_CAPTURE, 10, &n);
    EXPECT_EQ(nullptr, manager->GetKeyboardCaptureNode());
    manager->SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE, 0, &n);
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE, 0));
    EXPECT_EQ(0u, n.GetSpecialTypes());

    manager->SetKeyboardCaptureNode(&n);
    manager->SetTrackpadCaptureNode(&n);
    manager->SetEventCaptureRootNode(&n);
    EXPECT_EQ(VU_SPECIAL_EVENT_TARGET_KEYBOARD_CAPTURE | VU_SPECIAL_EVENT_TARGET_TRACKPAD_CAPTURE |
                  VU_SPECIAL_EVENT_TARGET_CAPTURE_ROOT,
              n.GetSpecialTypes());
    // Emptying a slot takes its bit off the node. It is done while n and m exist, because they are
    // locals and the fixture deletes the manager after them.
    manager->SetKeyboardCaptureNode(nullptr);
    manager->SetTrackpadCaptureNode(nullptr);
    manager->SetEventCaptureRootNode(nullptr);
    manager->SetPointerCaptureNode(nullptr, 3);
    EXPECT_EQ(0u, n.GetSpecialTypes() | m.GetSpecialTypes());
}

TEST_F(SceneManager, DeletedNodesLeaveEverySlot)
{
    CVUSceneNode* n = new CVUSceneNode();
    // n is never added to a tree, so it is given the manager by hand; without it the node would
    // have no manager to tell of its deletion.
    n->SetSceneManager(manager);
    manager->SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 0, n);
    manager->SetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 9, n);
    manager->SetPointerCaptureNode(n, 4);
    manager->SetKeyboardCaptureNode(n);
    manager->SetTrackpadCaptureNode(n);
    manager->SetEventCaptureRootNode(n);
    delete n;
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_1, 0));
    EXPECT_EQ(nullptr, manager->GetSpecialEventTarget(VU_SPECIAL_EVENT_TARGET_POINTER_ROLE_2, 9));
    EXPECT_EQ(nullptr, manager->GetPointerCaptureNode(4));
    EXPECT_EQ(nullptr, manager->GetKeyboardCaptureNode());
    EXPECT_EQ(nullptr, manager->GetTrackpadCaptureNode());
    EXPECT_EQ(nullptr, manager->GetEventCaptureRootNode());
    // Setting another node now must not touch the deleted one (AddressSanitizer).
    CVUSceneNode m;
    manager->SetPointerCaptureNode(&m, 4);
    manager->SetKeyboardCaptureNode(&m);
    manager->SetKeyboardCaptureNode(nullptr);
    manager->SetPointerCaptureNode(nullptr, 4);
}

// A registered scene deleted by someone else than the manager leaves every map:
// look-ups, reordering and the frame update no longer reach it.
TEST_F(SceneManager, SceneDeletedElsewhereLeavesTheManager)
{
    CVUWatchedScene* staged = Scene("staged");
    CVUWatchedScene* unstaged = Scene("unstaged");
    CVUWatchedScene* other = Scene("other");
    ASSERT_TRUE(manager->AddScene("staged", staged, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    ASSERT_TRUE(manager->AddScene("unstaged", unstaged, 1, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    ASSERT_TRUE(manager->AddScene("other", other, 2, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    // One scene is deleted on the stage and one off it, because the manager has to forget both
    // kinds.
    ASSERT_TRUE(manager->UnstageScene("unstaged"));
    delete staged;
    delete unstaged;
    EXPECT_EQ(2, deletions);
    EXPECT_EQ(nullptr, manager->GetScene("staged"));
    EXPECT_EQ(nullptr, manager->GetScene("unstaged"));
    EXPECT_EQ(1u, manager->GetSceneCount());
    EXPECT_EQ((std::vector<std::string>{"other"}), Names(manager->GetStagedScenes()));
    VU_INT32 layer = -1;
    EXPECT_FALSE(manager->GetSceneLayerIndex("staged", layer));
    // A new scene under an old name, and the layer list without stale roots.
    CVUWatchedScene* again = Scene("staged");
    ASSERT_TRUE(manager->AddScene("staged", again, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    // With index 0 against 2 the new scene starts behind other, and this puts it last in the list.
    // SendToBack then finds other already at the back and keeps the order.
    EXPECT_TRUE(manager->BringToFront("staged"));
    EXPECT_TRUE(manager->SendToBack("other"));
    EXPECT_EQ((std::vector<std::string>{"other", "staged"}), Names(manager->GetStagedScenes()));
    manager->UpdateAllScenes();
    manager->Update(true);
    // A scene handed back by RemoveScene is the caller's: deleting it later
    // does not reach the manager.
    ASSERT_TRUE(manager->RemoveScene("other"));
    delete other;
    EXPECT_EQ(1u, manager->GetSceneCount());
}

// A subtree added under a node that has a manager gets that manager, at every
// depth; a removed subtree keeps it.
TEST_F(SceneManager, AddedSubtreesTakeTheParentsManager)
{
    CVUWatchedScene* scene = Scene("S");
    // AddChild hands on the parent's manager, so scene needs its own before the branch is
    // attached.
    scene->SetSceneManager(manager);
    ASSERT_TRUE(manager->AddScene("S", scene, 0, CVUSceneManager::VU_LAYER_OPAQUE, nullptr));
    CVUSceneNode* branch = new CVUSceneNode();
    CVUSceneNode* leaf = new CVUSceneNode();
    leaf->SetName("leaf");
    branch->AddChild(leaf);
    EXPECT_EQ(nullptr, leaf->GetSceneManager());
    scene->AddChild(branch);
    EXPECT_EQ(manager, branch->GetSceneManager());
    EXPECT_EQ(manager, leaf->GetSceneManager());
    EXPECT_EQ(leaf, manager->GetNode("leaf"));
    EXPECT_TRUE(manager->IsReachable(leaf));
    CVUSceneNode* late = new CVUSceneNode();
    EXPECT_TRUE(scene->InsertChildAfter(branch, late));
    EXPECT_EQ(manager, late->GetSceneManager());

    manager->SetKeyboardCaptureNode(leaf);
    // Detaching ends reachability but not the tie to the manager. That remaining pointer lets the
    // delete below, which takes leaf along with its parent, clear the keyboard capture slot.
    ASSERT_TRUE(scene->RemoveChild(branch));
    EXPECT_EQ(manager, leaf->GetSceneManager());
    EXPECT_FALSE(manager->IsReachable(leaf));
    delete branch;  // the manager forgets the deleted capture node
    EXPECT_EQ(nullptr, manager->GetKeyboardCaptureNode());
    EXPECT_EQ(manager, scene->GetSceneManager());
}
