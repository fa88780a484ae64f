/*
 * Checks how a node turns its position, anchor, scale, rotation and orientation into a local
 * matrix, and how world matrix, scale, opacity and visibility combine down the tree. Euler
 * rotation goes through fixed-point sine and cosine tables, while orientation uses quaternions
 * built with exact functions, and the tests tell the two apart by the size of the error. Expected
 * matrices are rebuilt with glm and compared exactly where the arithmetic allows it, otherwise
 * within a tolerance. One test also pins down how small a change the setters ignore.
 */
#include <gtest/gtest.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "scenetree/VuSceneNodePriv.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuSceneNode.h"

namespace
{
// The w of 1 lets the translation act on the point. Dropping w afterwards is correct for the
// affine matrices used here.
glm::vec3 Apply(const glm::mat4& m, const glm::vec3& p)
{
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

// A tree that takes its child at construction and deletes both.
struct Pair
{
    Pair() : child(new CVUSceneNode()) { parent.AddChild(child); }
    CVUSceneNode parent;
    CVUSceneNode* child;
};
}  // namespace

TEST(SceneNodeTransform, FixedPointTables)
{
    struct Entry
    {
        const VU_INT16* table;
        int index;
        int value;
    };
    // A full turn has 2048 steps, so 512 is a quarter turn. The peaks are not uniform: the cosine
    // starts at 16384, while the other extremes listed stop at 16383 or -16383.
    const Entry entries[] = {{g_sVUSine, 0, 0},        {g_sVUSine, 512, 16383},  {g_sVUSine, 1024, 0},
                             {g_sVUSine, 1536, -16383}, {g_sVUCosine, 0, 16384}, {g_sVUCosine, 512, 0},
                             {g_sVUCosine, 1024, -16383}};
    for (const Entry& e : entries)
    {
        EXPECT_EQ(e.value, e.table[e.index]) << (e.table == g_sVUSine ? "sine " : "cosine ") << e.index;
    }
}

TEST(SceneNodeTransform, AngleIndices)
{
    // The index is degrees * 2048 / 360 with the fraction cut off, wrapped into 0 to 2047. So -90
    // gives -512 and wraps to 1536, and 720.5 gives 4098 and wraps to 2. Cutting goes toward zero:
    // -0.1 gives 0, not 2047. One step is 360 / 2048 = 0.17578125 degrees.
    const struct
    {
        float degrees;
        int index;
    } cases[] = {{90.0f, 512}, {-90.0f, 1536}, {360.0f, 0}, {0.1f, 0}, {0.17578125f, 1}, {-0.1f, 0}, {720.5f, 2}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.index, VuSceneNodeAngleToIndex(c.degrees)) << c.degrees;
    }
    // Out-of-range angles still give an index in the table.
    for (float wild : {3.0e38f, -3.0e38f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()})
    {
        // Converting NaN or a float too large for int is undefined in C++, and an index outside 0
        // to 2047 would read beyond the table. Only the range is checked; which index comes out is
        // left open.
        const int index = VuSceneNodeAngleToIndex(wild);
        EXPECT_GE(index, 0);
        EXPECT_LT(index, 2048);
    }
}

TEST(SceneNodeTransform, QuarterTurnUsesTheTable)
{
    CVUSceneNode node;
    node.SetRotation(0.0f, 0.0f, 90.0f);
    EXPECT_TRUE(node.HasRotation());
    const glm::vec3 x = Apply(node.GetLocalTransform(), glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(0.0f, x.x);
    // This is 16383 / 16384, the table's sine at index 512. An exact sine would give 1, so the
    // value proves that the table was used.
    EXPECT_EQ(0.99993896484375f, x.y);
    EXPECT_EQ(0.0f, x.z);
}

TEST(SceneNodeTransform, FullTurnStillCountsAsRotated)
{
    Pair tree;
    // The stored angle decides whether a node counts as rotated, not the matrix: 360 maps to index
    // 0 and gives the identity, yet both the node and its child report rotation until the angle is
    // set to 0.
    tree.parent.SetRotation(0.0f, 0.0f, 360.0f);
    EXPECT_TRUE(tree.parent.HasRotation());
    EXPECT_EQ(glm::mat4(1.0f), tree.parent.GetLocalTransform());
    EXPECT_TRUE(tree.child->IsRotatedInWorldSpace());
    tree.parent.SetRotation(0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(tree.parent.HasRotation());
    EXPECT_FALSE(tree.child->IsRotatedInWorldSpace());
}

TEST(SceneNodeTransform, AnchorPointLandsOnThePosition)
{
    CVUSceneNode node;
    node.SetPosition(100.0f, 100.0f, 0.0f);
    node.SetAnchorPoint(50.0f, 50.0f, 0.0f);
    node.SetScale(2.0f, 2.0f, 1.0f);
    const glm::mat4& local = node.GetLocalTransform();
    // The translation is position - scale * anchor = 100 - 2 * 50 = 0. The anchor then maps to 2 *
    // 50 + 0 = 100, which is the position.
    EXPECT_EQ(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), local[3]);
    EXPECT_EQ(glm::vec3(100.0f, 100.0f, 0.0f), Apply(local, node.GetAnchorPoint()));
}

TEST(SceneNodeTransform, LocalMatrixIsTheDocumentedProduct)
{
    // Each part differs from its neutral value, so a wrong order of the factors changes the
    // product.
    CVUSceneNode node;
    node.SetPosition(3.0f, -4.0f, 5.0f);
    node.SetAnchorPoint(1.0f, 2.0f, 0.5f);
    node.SetScale(2.0f, 0.5f, 3.0f);
    node.SetRotation(90.0f, 180.0f, -90.0f);
    node.SetOrientation(glm::quat(0.0f, 0.0f, 0.0f, 1.0f));  // w first: a half turn about Z
    EXPECT_TRUE(node.HasOrientation());
    // Builds the rotation about one axis from the tables. Here a and b are the two axes that turn,
    // a toward b: 1 and 2 for X, 2 and 0 for Y, 0 and 1 for Z. glm indexes the column first, so
    // m[a][b] = s sends axis a toward axis b.
    auto axis = [](int index, const glm::vec3& about) {
        const float s = g_sVUSine[index] / 16384.0f;
        const float c = g_sVUCosine[index] / 16384.0f;
        glm::mat4 m(1.0f);
        const int a = about.x != 0.0f ? 1 : (about.y != 0.0f ? 2 : 0);
        const int b = about.x != 0.0f ? 2 : (about.y != 0.0f ? 0 : 1);
        m[a][a] = c;
        m[b][b] = c;
        m[b][a] = -s;
        m[a][b] = s;
        return m;
    };
    // A half turn about Z negates x and y, the same rotation as the quaternion set above.
    glm::mat4 half(1.0f);
    half[0][0] = -1.0f;
    half[1][1] = -1.0f;
    // The rightmost factor acts first: subtract the anchor, scale, turn about Z, Y and X, apply
    // the orientation, then move to the position. The angles 90, 180 and -90 become the indices
    // 512, 1024 and 1536.
    const glm::mat4 expected = glm::translate(glm::mat4(1.0f), node.GetPosition()) * half *
                               axis(512, glm::vec3(1, 0, 0)) * axis(1024, glm::vec3(0, 1, 0)) *
                               axis(1536, glm::vec3(0, 0, 1)) * glm::scale(glm::mat4(1.0f), node.GetScale()) *
                               glm::translate(glm::mat4(1.0f), -node.GetAnchorPoint());
    const glm::mat4& local = node.GetLocalTransform();
    for (int col = 0; col < 4; ++col)
    {
        for (int row = 0; row < 4; ++row)
        {
            EXPECT_NEAR(expected[col][row], local[col][row], 1e-5f) << col << "," << row;
        }
    }
    // The identity quaternion makes the node count as having no orientation again.
    node.SetOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(node.HasOrientation());
}

TEST(SceneNodeTransform, EulerOrientationUsesExactFunctions)
{
    CVUSceneNode node;
    node.SetOrientation(0.0f, 0.0f, 90.0f);
    const glm::quat& q = node.GetOrientation();
    // A quaternion stores the half angle, so 90 degrees gives w = z = cos 45 = sqrt(0.5).
    EXPECT_NEAR(std::sqrt(0.5f), q.w, 1e-6f);
    EXPECT_NEAR(std::sqrt(0.5f), q.z, 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, q.x);
    const glm::vec3 x = Apply(node.GetLocalTransform(), glm::vec3(1.0f, 0.0f, 0.0f));
    // The table's 0.99994 would miss 1 by about 6e-5 and fail this tolerance of 1e-6.
    EXPECT_NEAR(1.0f, x.y, 1e-6f);
}

TEST(SceneNodeTransform, UnchangedValuesMarkNothing)
{
    CVUSceneNode parent;
    CVUSceneNode* node = new CVUSceneNode();
    parent.AddChild(node);
    parent.Update(false);
    // Update clears the dirty flags but the layout flags are cleared separately, so both nodes
    // apply their measurements before the test can look for new marks.
    parent.ApplyMeasurements();
    node->ApplyMeasurements();
    ASSERT_EQ(CVUSceneNode::LAYOUT_CLEAN, node->GetLayoutDirtyFlag());
    node->SetPositionX(1.0e-8f);
    node->SetOpacity(1.0f);
    node->Show();
    // In float, 1 + 1.0e-8 rounds to exactly 1, so this passes an equal value; the position and
    // rotation calls pass a real but tiny difference from 0.
    node->SetScale(1.0f, 1.0f, 1.0f + 1.0e-8f);
    node->SetRotationZ(1.0e-8f);
    node->SetOrientation(glm::quat(1.0f, 0.0f, 0.0f, 1.0e-8f));
    EXPECT_EQ(0u, node->GetDirtyFlag());
    EXPECT_EQ(0u, node->GetLiveDirtyFlag());
    EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, node->GetLayoutDirtyFlag());
    EXPECT_EQ(CVUSceneNode::LAYOUT_CLEAN, parent.GetLayoutDirtyFlag());
    node->SetPositionX(1.0f);
    // This is the next float above 1. The difference of about 1.2e-7 counts as a change and is
    // stored, while the 1.0e-8 above was ignored.
    node->SetPositionX(1.0f + 1.1920929e-07f);
    EXPECT_EQ(1.0f + 1.1920929e-07f, node->GetPosition().x);
}

TEST(SceneNodeTransform, OpacityAndVisibilityCompose)
{
    Pair tree;
    tree.parent.SetOpacity(0.5f);
    tree.child->SetOpacity(0.5f);
    EXPECT_FLOAT_EQ(0.25f, tree.child->GetCompositeOpacity());
    tree.parent.Hide();
    // A hidden parent makes the child not truly visible but leaves the child's own flag alone.
    EXPECT_FALSE(tree.child->IsTrulyVisible());
    EXPECT_TRUE(tree.child->IsVisible());
    tree.parent.Show(true);
    EXPECT_TRUE(tree.child->IsTrulyVisible());
}

TEST(SceneNodeTransform, WorldScaleMultipliesDown)
{
    Pair tree;
    tree.parent.SetScale(0.5f, 3.0f, 1.0f);
    tree.child->SetScale(2.0f, 1.0f, 1.0f);
    // Scales multiply per axis: 0.5 * 2 = 1 and 3 * 1 = 3. With no render target in the tree the
    // surface scale is the same.
    EXPECT_EQ(glm::vec3(1.0f, 3.0f, 1.0f), tree.child->GetWorldScale());
    EXPECT_EQ(glm::vec3(1.0f, 3.0f, 1.0f), tree.child->GetWorldSurfaceScale());
}

TEST(SceneNodeTransform, SurfaceScaleStartsAtTheSceneRootsTarget)
{
    CVUSceneNode logicalRoot;
    CVUSceneNode* scene = new CVUSceneNode();
    CVUSceneNode* child = new CVUSceneNode();
    CVUSceneNode* deep = new CVUSceneNode();
    // The child of the logical root acts as the scene's root, and the pixel ratio of its render
    // target is the starting factor of the surface scale.
    logicalRoot.AddChild(scene);
    scene->AddChild(child);
    child->AddChild(deep);
    CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, 100, 100)));
    target->SetDeviceHorizontalPixelRatio(2.0f);
    target->SetDeviceVerticalPixelRatio(2.0f);
    scene->SetRenderTarget(target);
    child->SetScale(0.5f, 0.5f, 1.0f);
    // A target deeper down plays no part.
    CVUSharedPtr<CVURenderTarget> other(CVURenderTarget::CreateScreenTarget(CVUViewport()));
    other->SetDeviceHorizontalPixelRatio(8.0f);
    deep->SetRenderTarget(other);
    EXPECT_EQ(glm::vec3(2.0f, 2.0f, 1.0f), scene->GetWorldSurfaceScale());
    // 2 * 0.5 = 1 for the child, and the deeper node stays at 1 despite its own target's ratio of
    // 8. The plain world scale of the scene leaves the pixel ratio out.
    EXPECT_EQ(glm::vec3(1.0f, 1.0f, 1.0f), child->GetWorldSurfaceScale());
    EXPECT_EQ(glm::vec3(1.0f, 1.0f, 1.0f), deep->GetWorldSurfaceScale());
    EXPECT_EQ(glm::vec3(1.0f, 1.0f, 1.0f), scene->GetWorldScale());
}

TEST(SceneNodeTransform, LocalTransformAndAlphaIgnoresTheParent)
{
    Pair tree;
    tree.parent.SetPosition(40.0f, 30.0f, 0.0f);
    // The parent is both moved and rotated, so any share of its matrix in the child's world matrix
    // would break the equality below.
    tree.parent.SetRotationZ(30.0f);
    tree.child->SetPosition(1.0f, 2.0f, 3.0f);
    tree.child->SetUseLocalTransformAndAlpha(true);
    tree.child->SetDirtyFlag(CVUSceneNode::DIRTY_WORLD_TRANSFORM);
    EXPECT_EQ(tree.child->GetLocalTransform(), tree.child->GetWorldTransform());
}

TEST(SceneNodeTransform, FastPathEqualsTheFullProductOnUnrotatedChains)
{
    // A fixed seed gives the same chain on each run of a given build.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> value(-50.0f, 50.0f);
    // Staying at 0.25 or above keeps the scale clear of zero; over eight levels the product stays
    // between about 1.5e-5 and 65536.
    std::uniform_real_distribution<float> scale(0.25f, 4.0f);
    CVUSceneNode root;
    CVUSceneNode* node = &root;
    std::vector<CVUSceneNode*> chain;
    for (int i = 0; i < 8; ++i)
    {
        CVUSceneNode* child = new CVUSceneNode();
        node->AddChild(child);
        child->SetPosition(value(random), value(random), value(random));
        child->SetAnchorPoint(value(random), value(random), 0.0f);
        child->SetScale(scale(random), scale(random), scale(random));
        chain.push_back(child);
        node = child;
    }
    glm::mat4 full(1.0f);
    for (CVUSceneNode* n : chain)
    {
        // The root is left out because it keeps its identity transform. Each step extends the
        // product by one level, so every node of the chain is compared and not just the last.
        full = full * n->GetLocalTransform();
        const glm::mat4& fast = n->GetWorldTransform();
        EXPECT_FALSE(n->IsRotatedInWorldSpace());
        for (int col = 0; col < 4; ++col)
        {
            for (int row = 0; row < 4; ++row)
            {
                // The tolerance grows with the value, since rounding errors do too: an entry of
                // 1000 may differ by about 1.
                EXPECT_NEAR(full[col][row], fast[col][row], 1e-3f * (1.0f + std::fabs(full[col][row])));
            }
        }
    }
}
