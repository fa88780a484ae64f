/*
 * Checks that a nine-patch node rebuilds its mesh for the size and surface scale it is shown at,
 * and that its scaling helpers work from the bitmap's own size. The tests share one processed 30 x
 * 20 bitmap, so ratios can be worked out by hand. The scale handed to the mesh factory is not
 * visible directly; it is read back from the mesh's transform, which holds its inverse. Nodes
 * without a bitmap are covered too, where the helpers either warn or assert.
 */
#include <gtest/gtest.h>

#include "graphics/VuBitmapNPatch.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuNPatchSceneNode.h"
#include "scenetree/VuSceneManager.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// A processed 30 x 20 nine-patch whose middle third stretches on each axis.
CVUSharedPtr<CVUBitmapNPatch> ThirtyByTwenty()
{
    CVUSharedPtr<CVUBitmapNPatch> npatch(CVUBitmapNPatch::New(30, 20));
    // The marks are columns 10 to 19 of the top row and rows 7 to 12 of the left column; they must
    // be drawn before Process reads them.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            npatch->SetPixelPacked(x, y, (x == 0 && y >= 7 && y < 13) || (y == 0 && x >= 10 && x < 20)
                                             ? 0xFF000000u
                                             : 0x00000000u);
    EXPECT_TRUE(npatch->Process());
    return npatch;
}

glm::vec3 Diagonal(const CVUSceneNode& node)
{
    // Needs a node that already has a mesh. With scaling alone in the matrix, the diagonal is the
    // scale per axis.
    const glm::mat4& m = node.GetMesh()->GetTransform();
    return glm::vec3(m[0][0], m[1][1], m[2][2]);
}

class NPatchNode : public testing::Test
{
protected:
    // Runs before the engine member is destroyed, and after the nodes local to a test body are
    // gone, so none of them outlives its manager.
    ~NPatchNode() override { delete manager; }

    CVUTestEngine engine;
    CVUSceneManager* manager = new CVUSceneManager();
};
}  // namespace

// The factory's own transform undoes the scale it was asked for (1 / s per
// axis for a scale of at least 1), which shows the scale it received.
TEST_F(NPatchNode, MeshFollowsTheSizeAndTheWorldSurfaceScale)
{
    CVUNPatchSceneNode node;
    node.SetSceneManager(manager);
    node.SetScale(2.0f, 2.0f, 1.0f);
    // Setting the bitmap already builds a mesh for the scale of 2, hence 1 / 2 on x and y, but the
    // node only takes its size from the bitmap in Init.
    node.SetNPatch(ThirtyByTwenty());
    ASSERT_TRUE(node.GetMesh());
    EXPECT_EQ(glm::vec3(0.5f, 0.5f, 1.0f), Diagonal(node));
    EXPECT_FALSE(node.IsSized());

    ASSERT_TRUE(node.Init());
    EXPECT_TRUE(node.IsSized());
    EXPECT_EQ(glm::vec3(30.0f, 20.0f, 0.0f), node.GetSize());
    EXPECT_EQ(glm::vec3(0.5f, 0.5f, 1.0f), Diagonal(node));

    // The adjustment is the new size over the bitmap size: 90 / 30 = 3 and 20 / 20 = 1. Multiplied
    // by the node's scale of 2, it gives the factory 6 and 2.
    node.SetSize(glm::vec3(90.0f, 20.0f, 0.0f), false);
    EXPECT_EQ(glm::vec3(3.0f, 1.0f, 0.0f), node.GetSizeScaleAdjustment());
    // Asked for (6, 2): diag(1/6, 1/2, 1) times (3, 1, 0).
    const glm::vec3 sized = Diagonal(node);
    EXPECT_FLOAT_EQ(0.5f, sized.x);
    EXPECT_FLOAT_EQ(0.5f, sized.y);
    EXPECT_FLOAT_EQ(0.0f, sized.z);

    // The same size again neither rebuilds nor requests layout.
    const CVUMesh* mesh = node.GetMesh().Get();
    node.SetLayoutDirtyFlag(CVUSceneNode::LAYOUT_CLEAN);
    node.SetSize(glm::vec3(90.0f, 20.0f, 0.0f), true);
    EXPECT_EQ(mesh, node.GetMesh().Get());
    EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, node.GetLayoutDirtyFlag());

    // A mirroring scale reaches the factory as its absolute value, at the
    // next world-surface-scale notification.
    node.SetScale(-4.0f, 2.0f, 1.0f);
    // The update delivers the new scale and so rebuilds the mesh. The factory is asked for 4 * 3 =
    // 12 on x, and its 1 / 12 times the adjustment of 3 is 0.25.
    node.Update(false);
    EXPECT_NE(mesh, node.GetMesh().Get());
    const glm::vec3 mirrored = Diagonal(node);
    EXPECT_FLOAT_EQ(3.0f / 12.0f, mirrored.x);
    EXPECT_FLOAT_EQ(0.5f, mirrored.y);
}

TEST_F(NPatchNode, InitWithoutBitmapKeepsSizeAndMesh)
{
    CVUNPatchSceneNode node;
    node.SetSceneManager(manager);
    node.SetSize(glm::vec3(5.0f, 6.0f, 0.0f), false);
    EXPECT_FALSE(node.GetMesh());
    // Init succeeds without a bitmap; it just has no size to take over, so 5 x 6 and an adjustment
    // of 1 remain.
    ASSERT_TRUE(node.Init());
    EXPECT_EQ(glm::vec3(5.0f, 6.0f, 0.0f), node.GetSize());
    EXPECT_EQ(glm::vec3(1.0f), node.GetSizeScaleAdjustment());
    EXPECT_EQ(static_cast<VU_UINT32>(VU_SCENE_NODE_TYPE_NPATCH), node.GetNodeType());
}

TEST_F(NPatchNode, ScaleToSetsTheNodeScale)
{
    CVUNPatchSceneNode node;
    node.SetNPatch(ThirtyByTwenty());
    node.SetScale(1.0f, 2.0f, 1.0f);
    // Each helper divides by the bitmap size and leaves the other axis alone: 150 / 30 = 5, then
    // 10 / 20 = 0.5. ScaleToSize sets both: 60 / 30 = 2 and 60 / 20 = 3.
    node.ScaleToWidth(150.0f);
    EXPECT_EQ(glm::vec3(5.0f, 2.0f, 1.0f), node.GetScale());
    node.ScaleToHeight(10.0f);
    EXPECT_EQ(glm::vec3(5.0f, 0.5f, 1.0f), node.GetScale());
    node.ScaleToSize(glm::vec2(60.0f, 60.0f));
    EXPECT_EQ(glm::vec3(2.0f, 3.0f, 1.0f), node.GetScale());

    CVUTestLogCapture log;
    CVUNPatchSceneNode bare;
    bare.SetScale(3.0f, 4.0f, 1.0f);
    // Without a bitmap there is nothing to divide by: the axis concerned goes back to 1 and one
    // warning is logged, while y keeps its 4 until ScaleToSize resets both.
    bare.ScaleToWidth(150.0f);
    EXPECT_EQ(glm::vec3(1.0f, 4.0f, 1.0f), bare.GetScale());
    bare.ScaleToSize(glm::vec2(60.0f, 60.0f));
    EXPECT_EQ(glm::vec3(1.0f, 1.0f, 1.0f), bare.GetScale());
    const std::vector<std::string> warnings = log.Texts(VU_LOG_SEVERITY_WARNING);
    ASSERT_EQ(2u, warnings.size());
    EXPECT_EQ("CVUNPatchSceneNode::ScaleToWidth requires a valid NPatch Bitmap", warnings[0]);
    EXPECT_EQ("CVUNPatchSceneNode::ScaleToSize requires a valid NPatch Bitmap", warnings[1]);
}

TEST(NPatchNodeDeathTest, ScaleToHeightWithoutBitmapStops)
{
    // In this style the child process runs the test binary afresh instead of continuing from a
    // fork, which suits a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Unlike the width and size helpers, the height helper asserts without a bitmap. The node is
    // created inside the statement, so it exists only in the process that dies.
    EXPECT_DEATH(
        {
            CVUNPatchSceneNode node;
            node.ScaleToHeight(10.0f);
        },
        "Assertion failed: Invalid m_pNPatch pointer");
}
