/*
 * Checks how a change to one scene node spreads dirty bits through its tree and when those bits
 * are used up. A node exposes three words: a live one, a frame one and the previous frame's.
 * SetDirtyFlag and the property setters raise bits in the live and frame words of the node and its
 * relatives; Update clears both and moves the frame word into the previous one. The fixture's
 * tests also read a shared trace of the hooks that fire, so they begin from a clean tree with an
 * empty trace.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestNodes.h"

namespace
{
// Root R, parent P, node N, child C, all brought clean by one update.
class SceneNodeDirty : public testing::Test
{
protected:
    // Building the tree and running the first update fire hooks of their own, so the trace is
    // cleared last and the tests see just what they cause.
    SceneNodeDirty()
        : r(new CVUTraceNode("R", &trace)),
          p(new CVUTraceNode("P", &trace)),
          n(new CVUTraceNode("N", &trace)),
          c(new CVUTraceNode("C", &trace))
    {
        r->AddChild(p);
        p->AddChild(n);
        n->AddChild(c);
        r->Update(false);
        trace.clear();
    }
    // Deleting the root is enough for the whole tree. It happens in the destructor body, while the
    // trace that the nodes point to still exists.
    ~SceneNodeDirty() override { delete r; }

    std::vector<std::string> trace;
    CVUTraceNode* r;
    CVUTraceNode* p;
    CVUTraceNode* n;
    CVUTraceNode* c;
};

// One dirty word per node, ordered from the root down to the child.
struct Words
{
    VU_UINT32 r, p, n, c;
};

// The expected words apply to both the live and the frame word, which must agree until the next
// update.
struct DirtyCase
{
    const char* label;
    VU_UINT32 flag;
    Words live;
};
}  // namespace

TEST(SceneNodeDirtyWords, NewNodeThenFirstUpdate)
{
    CVUSceneNode node;
    EXPECT_EQ(0x37Fu, node.GetLiveDirtyFlag());
    EXPECT_EQ(0x37Fu, node.GetDirtyFlag());
    EXPECT_EQ(0x37Fu, node.GetPreviousDirtyFlag());
    node.Update(false);
    EXPECT_EQ(0u, node.GetLiveDirtyFlag());
    EXPECT_EQ(0u, node.GetDirtyFlag());
    // The previous word keeps what the update consumed. A second update with nothing pending then
    // shifts 0 into it.
    EXPECT_EQ(0x37Fu, node.GetPreviousDirtyFlag());
    node.Update(false);
    EXPECT_EQ(0u, node.GetPreviousDirtyFlag());
}

TEST(SceneNodeDirtyWords, PropagationFromAMiddleNode)
{
    // Ancestors mostly receive 0x041, while the child receives what it inherits: a local transform
    // gives 0x078 on the node but 0x070 below, so bit 0x008 stays where it was set. The mesh rows
    // show that results are not a plain OR: 0x070 and 0x078 apart, but 0x0F8 together, which adds
    // 0x080.
    const DirtyCase cases[] = {
        {"local transform", CVUSceneNode::DIRTY_LOCAL_TRANSFORM, {0x041, 0x041, 0x078, 0x070}},
        {"mesh alone", CVUSceneNode::DIRTY_MESH, {0x041, 0x041, 0x070, 0x050}},
        {"mesh with local transform", CVUSceneNode::DIRTY_MESH | CVUSceneNode::DIRTY_LOCAL_TRANSFORM,
         {0x041, 0x041, 0x0F8, 0x070}},
        {"opacity", CVUSceneNode::DIRTY_OPACITY, {0x041, 0x041, 0x064, 0x064}},
        {"visibility", CVUSceneNode::DIRTY_VISIBILITY, {0x041, 0x041, 0x042, 0x042}},
        {"scales", 0x308, {0x041, 0x041, 0x378, 0x370}},
        {"bounding box", CVUSceneNode::DIRTY_BOUNDING_BOX, {0x041, 0x041, 0x040, 0x000}},
        {"changed", CVUSceneNode::DIRTY_CHANGED, {0x001, 0x001, 0x001, 0x000}},
    };
    for (const DirtyCase& test : cases)
    {
        SCOPED_TRACE(test.label);
        CVUSceneNode r;
        CVUSceneNode* p = new CVUSceneNode();
        CVUSceneNode* n = new CVUSceneNode();
        CVUSceneNode* c = new CVUSceneNode();
        r.AddChild(p);
        p->AddChild(n);
        n->AddChild(c);
        // New nodes start at 0x37F, which would hide the propagated bits, so the tree is brought
        // clean before the flag is set.
        r.Update(false);
        // The cast is needed because some rows combine several flags into a value that is passed
        // as one enum argument.
        n->SetDirtyFlag(static_cast<CVUSceneNode::DirtyFlag>(test.flag));
        const Words live = {r.GetLiveDirtyFlag(), p->GetLiveDirtyFlag(), n->GetLiveDirtyFlag(),
                            c->GetLiveDirtyFlag()};
        const Words frame = {r.GetDirtyFlag(), p->GetDirtyFlag(), n->GetDirtyFlag(), c->GetDirtyFlag()};
        for (const Words& words : {live, frame})
        {
            EXPECT_EQ(test.live.r, words.r);
            EXPECT_EQ(test.live.p, words.p);
            EXPECT_EQ(test.live.n, words.n);
            EXPECT_EQ(test.live.c, words.c);
        }
        r.Update(false);
        EXPECT_EQ(0u, r.GetDirtyFlag());
        EXPECT_EQ(0u, c->GetLiveDirtyFlag());
    }
}

TEST_F(SceneNodeDirty, HooksFireOnceEachNodeThenParentThenChild)
{
    // Hooks run on the node itself, then up through P to R, and last down to C.
    n->SetDirtyFlag(CVUSceneNode::DIRTY_LOCAL_TRANSFORM);
    EXPECT_EQ((std::vector<std::string>{"N DirtyFlagChanged", "N OnDirtyFlagChanged", "P DirtyFlagChanged",
                                        "P OnDirtyFlagChanged", "R DirtyFlagChanged", "R OnDirtyFlagChanged",
                                        "C DirtyFlagChanged", "C OnDirtyFlagChanged"}),
              trace);
    trace.clear();
    // The same flag adds no new bit the second time, so no hook fires anywhere.
    n->SetDirtyFlag(CVUSceneNode::DIRTY_LOCAL_TRANSFORM);
    EXPECT_TRUE(trace.empty());
}

namespace
{
// Clears its own frame word when its update begins: the word is already 0
// then, so the children below must keep theirs.
class CVUClearingNode : public CVUSceneNode
{
public:
    void UpdateBegin() override { ClearDirtyFlag(); }
};
}  // namespace

TEST_F(SceneNodeDirty, ClearDirtyFlagClearsTheSubtreeButStopsAtACleanNode)
{
    c->SetDirtyFlag(CVUSceneNode::DIRTY_OPACITY);
    // These assertions make sure the zeros checked below come from the clearing and were not there
    // from the start.
    ASSERT_EQ(0x064u, c->GetDirtyFlag());
    ASSERT_EQ(0x041u, n->GetDirtyFlag());
    // Writing 0 to P's frame word runs down to N and C, but R above keeps its 0x041.
    p->SetFrameDirtyFlag(static_cast<CVUSceneNode::DirtyFlag>(0));
    EXPECT_EQ(0u, p->GetDirtyFlag());
    EXPECT_EQ(0u, n->GetDirtyFlag());
    EXPECT_EQ(0u, c->GetDirtyFlag());
    EXPECT_EQ(0x041u, r->GetDirtyFlag());

    CVUClearingNode parent;
    CVUSceneNode* child = new CVUSceneNode();
    parent.AddChild(child);
    parent.Update(false);
    // The child's frame word becomes 0x064. During the update the parent clears itself, finds its
    // own word already 0 and stops there, so the child still moves 0x064 into its previous word.
    // If the clearing went on downwards, that word would be 0.
    child->SetOpacity(0.5f);
    parent.Update(false);
    EXPECT_EQ(0x064u, child->GetPreviousDirtyFlag());
}

TEST_F(SceneNodeDirty, ForcedUpdateFiresPairsWhereValuesWereRecomputed)
{
    r->Update(true);
    for (CVUTraceNode* node : {r, p, n, c})
    {
        SCOPED_TRACE(std::string(node->GetName()));
        EXPECT_EQ(1, node->Count("VisibilityUpdated"));
        EXPECT_EQ(1, node->Count("OnVisibilityUpdated"));
        EXPECT_EQ(1, node->Count("TransformUpdated"));
        EXPECT_EQ(1, node->Count("BoundingBoxesUpdated"));
        // Forcing an update does not fire the opacity and scale hooks when those values are
        // unchanged.
        EXPECT_EQ(0, node->Count("CompositeOpacityUpdated"));
        EXPECT_EQ(0, node->Count("WorldScaleUpdated"));
        EXPECT_EQ(0, node->Count("WorldSurfaceScaleUpdated"));
    }
    trace.clear();
    n->SetOpacity(0.5f);
    n->SetScale(2.0f, 2.0f, 1.0f);
    r->Update(false);
    // Opacity and scale were set on N, yet C gets the hooks too because its composite values
    // depend on N. P lies above the change and gets none.
    EXPECT_EQ(1, c->Count("CompositeOpacityUpdated"));
    EXPECT_EQ(1, c->Count("OnCompositeOpacityUpdated"));
    EXPECT_EQ(1, c->Count("WorldScaleUpdated"));
    EXPECT_EQ(0, p->Count("CompositeOpacityUpdated"));
}

TEST_F(SceneNodeDirty, TransformPulledBetweenUpdatesStillFiresItsHooks)
{
    n->SetPositionX(4.0f);
    // Reading the child's world transform brings N up to date as well, which clears N's live
    // transform bit before any update has run.
    EXPECT_FLOAT_EQ(4.0f, c->GetWorldTransform()[3][0]);
    EXPECT_EQ(0u, n->GetLiveDirtyFlag() & CVUSceneNode::DIRTY_WORLD_TRANSFORM);
    trace.clear();
    r->Update(false);
    std::vector<std::string> hooks;
    for (const std::string& line : trace)
    {
        // The setter's own hooks were cleared above, so this keeps just N's transform hooks from
        // the update. They must still fire although the live bit was already gone.
        if (line.find("N ") == 0 && line.find("Transform") != std::string::npos)
        {
            hooks.push_back(line);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"N TransformUpdated", "N OnTransformUpdated"}), hooks);
}

TEST_F(SceneNodeDirty, DeepChangeKeepsTheRootDirtyUntilItsUpdate)
{
    c->SetPositionY(1.0f);
    EXPECT_NE(0u, r->GetDirtyFlag() & CVUSceneNode::DIRTY_CHANGED);
    // Updating from P cleans only the part of the tree below it. The root stays dirty until its
    // own update, which then moves the change bit into its previous word.
    p->Update(false);
    EXPECT_NE(0u, r->GetDirtyFlag());
    r->Update(false);
    EXPECT_EQ(0u, r->GetDirtyFlag());
    EXPECT_NE(0u, r->GetPreviousDirtyFlag() & CVUSceneNode::DIRTY_CHANGED);
}
