/*
 * Checks node properties, sizes, the two-pass layout and the world boxes. A size change or a
 * request marks a node dirty and its ancestors as having a dirty child; Measure and then
 * ApplyMeasurements follow those marks down from the top and clear them. The layout fixture starts
 * from a chain of three clean nodes that write their callbacks to a shared trace. The box tests
 * build meshes whose transform and bounding box agree, then compare world corners, overlaps and
 * pickability.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "SceneTestNodes.h"
#include "layout/VuLayoutConfig.h"
#include "layout/VuLayoutState.h"
#include "renderer/VuMesh.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A mesh like the factory's quads: a unit shape scaled and moved by its
// transform, its box in the node's space.
CVUSharedPtr<CVUMesh> MakeMesh(const glm::vec3& translation, const glm::vec3& size)
{
    CVUSharedPtr<CVUMesh> mesh(new CVUMesh());
    // The translation fills the last column and the size then overwrites the diagonal, so both sit
    // in one matrix. A translation of (-50, -25, 0) with size 1 gives a box from there to (-49,
    // -24, 1).
    glm::mat4 transform = glm::translate(glm::mat4(1.0f), translation);
    transform[0][0] = size.x;
    transform[1][1] = size.y;
    transform[2][2] = size.z;
    mesh->SetTransform(transform);
    CVUAABB box;
    box.SetCorners(translation, translation + size);
    mesh->SetAxisAlignedBoundingBox(box);
    return mesh;
}

// Grandparent G, parent P, leaf L, all layout-clean.
class SceneNodeLayout : public testing::Test
{
protected:
    SceneNodeLayout()
        : g("G", &trace), p(new CVUTraceNode("P", &trace)), l(new CVUTraceNode("L", &trace))
    {
        g.AddChild(p);
        p->AddChild(l);
        // Runs both passes once so that the marks left by building the tree are gone, then empties
        // the trace, so a test sees just what it causes itself.
        g.Measure(CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec());
        g.ApplyMeasurements();
        trace.clear();
    }

    // Declared before the nodes because members are built in this order and destroyed in reverse:
    // the trace exists before G receives its address and is still there while G is torn down.
    std::vector<std::string> trace;
    CVUTraceNode g;
    CVUTraceNode* p;
    CVUTraceNode* l;
};
}  // namespace

TEST(SceneNodeProperties, OneValuePerName)
{
    CVUSceneNode node;
    node.SetProperty("width", "100");
    node.SetProperty("width", "200");
    EXPECT_EQ(1u, node.GetProperties().size());
    CVUString value("untouched");
    EXPECT_TRUE(node.GetProperty("width", &value));
    EXPECT_EQ(CVUString("200"), value);
    // A missing name answers false and leaves the output as it was, so a caller may preload a
    // default.
    EXPECT_FALSE(node.GetProperty("height", &value));
    EXPECT_EQ(CVUString("200"), value);
    // The property exists, yet a null output still answers false.
    EXPECT_FALSE(node.GetProperty("width", nullptr));
}

TEST(SceneNodeSize, SetSizeResizesTheMeshAroundItsTranslation)
{
    std::vector<std::string> trace;
    CVUTraceNode node("N", &trace);
    node.SetMesh(MakeMesh(glm::vec3(-50.0f, -25.0f, 0.0f), glm::vec3(1.0f)));
    node.Update(false);
    trace.clear();
    // The translation stays at (-50, -25, 0) while the size grows from 1 to 100 by 50, so the far
    // corner moves to (50, 25, 0).
    node.SetSize(glm::vec3(100.0f, 50.0f, 0.0f), true);
    const glm::mat4& transform = node.GetMesh()->GetTransform();
    EXPECT_EQ(glm::vec3(100.0f, 50.0f, 0.0f), glm::vec3(transform[0][0], transform[1][1], transform[2][2]));
    EXPECT_EQ(glm::vec3(-50.0f, -25.0f, 0.0f), node.GetMesh()->GetAxisAlignedBoundingBox().GetTopLeft());
    EXPECT_EQ(glm::vec3(50.0f, 25.0f, 0.0f), node.GetMesh()->GetAxisAlignedBoundingBox().GetBottomRight());
    EXPECT_EQ(0x070u, node.GetDirtyFlag());
    EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, node.GetLayoutDirtyFlag());
    EXPECT_EQ(1, node.Count("OnSizeChanged"));

    // Update clears the dirty word and ApplyMeasurements the layout flag. Both must be clean here,
    // or the checks below could not tell old marks from new ones.
    node.Update(false);
    node.ApplyMeasurements();
    trace.clear();
    // Rounded to float, 100 + 1e-8 is 100 again, so only z differs. A difference of 1e-8 counts as
    // no change: no callback, no marks and no layout request, even though one was asked for.
    node.SetSize(glm::vec3(100.0f + 1e-8f, 50.0f, 1e-8f), true);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(0u, node.GetDirtyFlag());
    EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, node.GetLayoutDirtyFlag());
}

TEST_F(SceneNodeLayout, RequestClimbsToTheFirstDirtyAncestor)
{
    l->RequestLayout();
    EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, l->GetLayoutDirtyFlag());
    EXPECT_EQ(CVUSceneNode::LAYOUT_CHILD_DIRTY, p->GetLayoutDirtyFlag());
    EXPECT_EQ(CVUSceneNode::LAYOUT_CHILD_DIRTY, g.GetLayoutDirtyFlag());
    EXPECT_EQ((std::vector<std::string>{"L LayoutDirtied"}), trace);
    // The leaf is already dirty, so the repeated request adds nothing to the trace.
    l->RequestLayout();
    EXPECT_EQ(1u, trace.size());

    // Cleaning a node does not look upwards; the ancestors keep their mark until a pass or a
    // direct call clears them.
    l->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CLEAN);
    EXPECT_EQ(CVUSceneNode::LAYOUT_CHILD_DIRTY, p->GetLayoutDirtyFlag());

    p->RequestLayout();
    // A request from below must not weaken the parent's stronger DIRTY to CHILD_DIRTY, or the
    // parent's own layout would be skipped.
    l->RequestLayout();
    EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, p->GetLayoutDirtyFlag());
}

TEST_F(SceneNodeLayout, PassesSkipCleanNodesAndSizeLayoutableChildren)
{
    // A clean node does nothing, even above a dirty child.
    l->RequestLayout();
    // Breaks the chain of marks on purpose: with G clean, the passes stop at the top and the dirty
    // leaf keeps size 2 although 5 was measured.
    p->SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CLEAN);
    g.SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CLEAN);
    l->SetSize(glm::vec3(2.0f), false);
    l->SetMeasuredSize(glm::vec3(5.0f));
    g.Measure(CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec(), CVUSceneNode::MeasureSpec());
    g.ApplyMeasurements();
    EXPECT_EQ(glm::vec3(5.0f), l->GetMeasuredSize());
    EXPECT_EQ(glm::vec3(2.0f), l->GetSize());
    EXPECT_EQ(CVUSceneNode::LAYOUT_DIRTY, l->GetLayoutDirtyFlag());

    CVUSceneNode* hidden = new CVUSceneNode();
    CVUSceneNode* excluded = new CVUSceneNode();
    CVUSceneNode* below = new CVUSceneNode();
    p->AddChild(hidden);
    p->AddChild(excluded);
    hidden->AddChild(below);
    hidden->Hide();
    // Set before the configuration is created, which is the order in which the configuration comes
    // out as not layoutable.
    excluded->SetProperty("layoutable", "false");
    excluded->GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE);
    l->SetSize(glm::vec3(30.0f, 20.0f, 0.0f), true);
    hidden->SetSize(glm::vec3(7.0f), false);
    excluded->SetSize(glm::vec3(9.0f), false);
    // Asks for layout from under a hidden parent, so that the passes have a reason to go down that
    // branch.
    below->SetSize(glm::vec3(3.0f), true);

    g.Measure(CVUSceneNode::MeasureSpec::GetUndefinedSpec(), CVUSceneNode::MeasureSpec::GetUndefinedSpec(),
              CVUSceneNode::MeasureSpec::GetUndefinedSpec());
    // With undefined specs the leaf measures as its current size.
    EXPECT_EQ(glm::vec3(30.0f, 20.0f, 0.0f), l->GetMeasuredSize());
    // Different numbers are planted between the passes, so a size that changes below can only come
    // from ApplyMeasurements.
    l->SetMeasuredSize(glm::vec3(40.0f, 10.0f, 0.0f));
    hidden->SetMeasuredSize(glm::vec3(1.0f));
    excluded->SetMeasuredSize(glm::vec3(1.0f));
    below->SetMeasuredSize(glm::vec3(4.0f));
    g.ApplyMeasurements();
    EXPECT_EQ(glm::vec3(40.0f, 10.0f, 0.0f), l->GetSize());
    // Hidden and excluded nodes keep their sizes of 7 and 9. The hidden one is still walked
    // through, since its child below takes the measured 4.
    EXPECT_EQ(glm::vec3(7.0f), hidden->GetSize());
    EXPECT_EQ(glm::vec3(9.0f), excluded->GetSize());
    EXPECT_EQ(glm::vec3(4.0f), below->GetSize());
    for (CVUSceneNode* node : {static_cast<CVUSceneNode*>(&g), static_cast<CVUSceneNode*>(p),
                               static_cast<CVUSceneNode*>(l), hidden, below})
    {
        EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, node->GetLayoutDirtyFlag());
    }
}

TEST(SceneNodeLayoutObjects, ConfigurationIsMadeOnceAndOwned)
{
    CVUSceneNode node;
    EXPECT_EQ(nullptr, node.GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
    node.SetProperty("layoutable", "no");
    CVULayoutConfig* config = node.GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE);
    ASSERT_NE(nullptr, config);
    EXPECT_FALSE(config->IsLayoutable());
    EXPECT_EQ(config, node.GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_OR_CREATE));

    CVUTestLogCapture log;
    // Handing over the object the node already holds is refused with a warning, and the node goes
    // on using it.
    node.SetLayoutConfig(config);
    EXPECT_EQ(config, node.GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING));
    CVULayoutState* state = new CVULayoutState();
    node.SetLayoutState(state);
    // The first call stores the state and the second one repeats it, hence one state warning in
    // the log.
    node.SetLayoutState(state);
    EXPECT_EQ(state, node.GetLayoutState());
    EXPECT_EQ((std::vector<std::string>{
                  "The provided layout config object is already assigned to this scene node -- cannot set layout "
                  "config.",
                  "The provided layout state object is already assigned to this scene node -- cannot set layout "
                  "state."}),
              log.Texts(VU_LOG_SEVERITY_WARNING));
    // The replacement is layoutable although the property still says no: a configuration passed in
    // from outside does not read it.
    node.SetLayoutConfig(new CVULayoutConfig());
    EXPECT_TRUE(node.GetLayoutConfig(CVUSceneNode::LAYOUT_CONFIG_FETCH_EXISTING)->IsLayoutable());
}

TEST(SceneNodeLayoutObjects, UndefinedSpecIsShared)
{
    const CVUSceneNode::MeasureSpec& spec = CVUSceneNode::MeasureSpec::GetUndefinedSpec();
    EXPECT_EQ(&spec, &CVUSceneNode::MeasureSpec::GetUndefinedSpec());
    EXPECT_EQ(CVUSceneNode::MEASURE_MODE_UNDEFINED, spec.m_eMode);
    EXPECT_EQ(0.0f, spec.m_fSize);
    EXPECT_EQ(CVUSceneNode::MEASURE_MODE_EXACTLY, CVUSceneNode::MeasureSpec::CreateExactlySpec(3.0f).m_eMode);
    EXPECT_EQ(CVUSceneNode::MEASURE_MODE_UP_TO, CVUSceneNode::MeasureSpec::CreateUpToSpec(3.0f).m_eMode);
}

TEST(SceneNodeWorldBox, CoversTheMeshAndTheLogicalChildren)
{
    CVUSceneNode parent;
    CVUSceneNode* child = new CVUSceneNode();
    parent.AddChild(child);
    parent.SetPosition(10.0f, 0.0f, 0.0f);
    parent.SetMesh(MakeMesh(glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 1.0f)));
    child->SetPosition(20.0f, 0.0f, 0.0f);
    child->SetMesh(MakeMesh(glm::vec3(0.0f), glm::vec3(1.0f)));
    child->SetSize(glm::vec3(100.0f, 40.0f, 0.0f), false);
    // The child stands at 10 + 20 = 30 and is 100 wide, so the right edge is 130. Height 40 also
    // comes from the child, while depth 1 comes from the parent's mesh, as the child's depth is 0.
    parent.Update(false);
    EXPECT_EQ(glm::vec3(10.0f, 0.0f, 0.0f), parent.GetWorldAABB().GetTopLeft());
    EXPECT_EQ(glm::vec3(130.0f, 40.0f, 1.0f), parent.GetWorldAABB().GetBottomRight());

    parent.SetMesh(CVUSharedPtr<CVUMesh>());
    // Taken out of the parent first, so that the delete on the next line is the only one.
    parent.RemoveChild(child);
    delete child;
    parent.Update(false);
    // With neither mesh nor children there is nothing to build a box from, and the last one stays.
    EXPECT_EQ(glm::vec3(130.0f, 40.0f, 1.0f), parent.GetWorldAABB().GetBottomRight());
}

TEST(SceneNodeWorldBox, IntersectsByCentresAndHalfExtents)
{
    CVUSceneNode a;
    CVUSceneNode b;
    CVUSceneNode point;
    a.SetMesh(MakeMesh(glm::vec3(0.0f), glm::vec3(1.0f)));
    b.SetMesh(MakeMesh(glm::vec3(0.0f), glm::vec3(1.0f)));
    // A node without a mesh can still intersect, whichever of the two is asked.
    EXPECT_TRUE(a.Intersects(&point));
    EXPECT_TRUE(point.Intersects(&a));
    // The centres are now 1 apart and the half extents add up to 0.5 + 0.5 = 1, so touching faces
    // do not count; at 0.99 they overlap. No Update runs between the moves, so Intersects has to
    // pick up the new position itself.
    b.SetPositionX(1.0f);
    EXPECT_FALSE(a.Intersects(&b));
    b.SetPositionX(0.99f);
    EXPECT_TRUE(a.Intersects(&b));
    EXPECT_FALSE(a.Intersects(nullptr));
}

TEST(SceneNodeWorldBox, PickableBoxesAllowOneFlatAxis)
{
    const struct
    {
        glm::vec3 min, max;
        bool pickable;
    } cases[] = {{glm::vec3(0.0f), glm::vec3(1.0f), true},
                 {glm::vec3(0.0f), glm::vec3(1.0f, 1.0f, 0.0f), true},
                 {glm::vec3(0.0f), glm::vec3(1.0f, 0.0f, 0.0f), false},
                 {glm::vec3(0.0f), glm::vec3(0.0f), false}};
    for (const auto& c : cases)
    {
        CVUAABB box;
        box.SetCorners(c.min, c.max);
        EXPECT_EQ(c.pickable, CVUSceneNode::IsPickableBox(box));
    }
    EXPECT_FALSE(CVUSceneNode::IsPickableBox(CVUAABB()));
}
