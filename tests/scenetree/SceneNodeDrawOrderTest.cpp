/*
 * Checks the order in which a scene node draws its children, a list kept apart from its logical
 * children. A fixture builds one parent with four named children; the tests move nodes with the
 * Draw calls and read the list back as names, its end being the front. A node can be drawn by one
 * that is not its parent, so deleting either side of such a link is covered too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenetree/VuSceneNode.h"

namespace
{
std::vector<std::string> DrawNames(const CVUSceneNode& parent)
{
    std::vector<std::string> names;
    for (unsigned int i = 0; i < parent.GetDrawChildCount(); ++i)
    {
        names.push_back(std::string(parent.GetDrawChild(i)->GetName()));
    }
    return names;
}

CVUSceneNode* Named(const char* name)
{
    CVUSceneNode* node = new CVUSceneNode();
    node->SetName(name);
    return node;
}

// P with children A, D, B, C (D added at index 1).
class SceneNodeDrawOrder : public testing::Test
{
protected:
    SceneNodeDrawOrder() : a(Named("A")), b(Named("B")), c(Named("C")), d(Named("D"))
    {
        p.AddChild(a);
        p.AddChild(b);
        p.AddChild(c);
        p.AddChild(d, 1);
    }

    CVUSceneNode p;
    CVUSceneNode* a;
    CVUSceneNode* b;
    CVUSceneNode* c;
    CVUSceneNode* d;
};
}  // namespace

TEST_F(SceneNodeDrawOrder, InFrontAndBehindReorderOnlyTheDrawList)
{
    // A leaves A, D, B, C and goes back in right after C, which gives D, B, C, A: later in the
    // list is further in front.
    ASSERT_TRUE(a->DrawInFront(c));
    EXPECT_EQ((std::vector<std::string>{"D", "B", "C", "A"}), DrawNames(p));
    ASSERT_TRUE(a->DrawBehind(d));
    EXPECT_EQ((std::vector<std::string>{"A", "D", "B", "C"}), DrawNames(p));
    EXPECT_EQ(a, p.GetChild(0u));
    EXPECT_EQ(d, p.GetChild(1u));
}

TEST_F(SceneNodeDrawOrder, RefusalsLeaveTheNodeWhereItWas)
{
    CVUSceneNode loose;
    EXPECT_FALSE(a->DrawInFront(a));
    EXPECT_FALSE(a->DrawBehind(nullptr));
    EXPECT_FALSE(a->DrawBehind(&loose));
    // Taking itself as draw parent would make a loop, so this is refused like the null and
    // unlisted targets above.
    EXPECT_FALSE(a->DrawBehindChildren(a));
    EXPECT_FALSE(a->DrawInFrontOfChildren(nullptr));
    EXPECT_EQ((std::vector<std::string>{"A", "D", "B", "C"}), DrawNames(p));
    EXPECT_EQ(&p, a->GetDrawParent());
    loose.DrawRemove();
    EXPECT_EQ(nullptr, loose.GetDrawParent());
}

TEST_F(SceneNodeDrawOrder, InFrontOfChildrenMovesToTheEnd)
{
    ASSERT_TRUE(c->DrawInFrontOfChildren(&p));
    EXPECT_EQ((std::vector<std::string>{"A", "D", "B", "C"}), DrawNames(p));
    ASSERT_TRUE(a->DrawInFrontOfChildren(&p));
    EXPECT_EQ((std::vector<std::string>{"D", "B", "C", "A"}), DrawNames(p));
}

TEST_F(SceneNodeDrawOrder, DrawnByAnotherNodeKeepsItsLogicalParentAndTransform)
{
    CVUSceneNode* x = Named("X");
    b->AddChild(x);
    b->SetPosition(10.0f, 0.0f, 0.0f);
    c->SetPosition(50.0f, 0.0f, 0.0f);
    // X leaves B's draw list as it enters C's, so it is not drawn twice.
    ASSERT_TRUE(x->DrawBehindChildren(c));
    EXPECT_EQ(c, x->GetDrawParent());
    EXPECT_EQ(b, x->GetParent());
    EXPECT_EQ(x, c->GetDrawChild(0u));
    EXPECT_EQ(0u, b->GetDrawChildCount());
    // World x is B's 10 and not C's 50, because the transform follows the logical parent.
    EXPECT_FLOAT_EQ(10.0f, x->GetWorldTransform()[3][0]);
    // X stands in C's list without being C's child; take it out before C goes.
    x->DrawRemove();
}

TEST_F(SceneNodeDrawOrder, ADrawParentFromTheNodesOwnDrawSubtreeIsRefused)
{
    CVUSceneNode* a1 = Named("A1");
    CVUSceneNode* a11 = Named("A11");
    a->AddChild(a1);
    a1->AddChild(a11);
    EXPECT_FALSE(a->DrawInFrontOfChildren(a11));
    EXPECT_FALSE(a->DrawBehindChildren(a1));
    // The sibling forms use the target's draw parent: A1 for A11, and A itself for A1. Either one
    // would close a loop.
    EXPECT_FALSE(a->DrawInFront(a11));
    EXPECT_FALSE(a->DrawBehind(a1));
    EXPECT_EQ(&p, a->GetDrawParent());
    EXPECT_EQ((std::vector<std::string>{"A", "D", "B", "C"}), DrawNames(p));
    EXPECT_EQ(a, a1->GetDrawParent());
}

TEST_F(SceneNodeDrawOrder, DrawChildReaders)
{
    EXPECT_EQ(nullptr, p.GetDrawChild(p.GetDrawChildCount()));
    CVUSceneNode* a1 = Named("A1");
    a->AddChild(a1);
    EXPECT_EQ(b, p.GetDrawChildByID(b->GetID()));
    // The search covers direct draw children; A1 is one level further down.
    EXPECT_EQ(nullptr, p.GetDrawChildByID(a1->GetID()));
}

TEST_F(SceneNodeDrawOrder, DestroyingANodeUndoesDrawLinksFromOutsideItsSubtree)
{
    // X is B's child but drawn by C; C goes first.
    CVUSceneNode* x = Named("X");
    b->AddChild(x);
    ASSERT_TRUE(x->DrawBehindChildren(c));
    delete c;
    EXPECT_EQ(nullptr, x->GetDrawParent());
    // X outlived C because its logical parent is B, and with the old link cleared it can be placed
    // again.
    EXPECT_TRUE(x->DrawInFrontOfChildren(b));

    // A parentless node drawn by A leaves A's list when it is deleted.
    CVUSceneNode* loose = Named("loose");
    ASSERT_TRUE(loose->DrawInFrontOfChildren(a));
    delete loose;
    EXPECT_EQ(0u, a->GetDrawChildCount());
}
