/*
 * Checks the structure of the scene tree: ids, adding, inserting, removing and deleting children,
 * the proxy that stands for a node, and creating nodes by class name. A child is entered in a
 * logical list and a draw list, so most structural tests compare the names in both. The fixture's
 * parent writes its callbacks as text into a shared trace, which is cleared after setup so that a
 * test sees only its own events. Proxies are held by shared pointer and outlive their node, after
 * which their setters have no effect.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SceneTestNodes.h"
#include "layout/VuLayout.h"
#include "layout/VuLayoutConfig.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "smartptr/VuRtti.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Reads either the draw list or the logical list, first entry first, so that one expected list can
// be compared with both.
std::vector<std::string> Names(const CVUSceneNode& parent, bool drawOrder)
{
    std::vector<std::string> names;
    const unsigned int count = drawOrder ? parent.GetDrawChildCount() : parent.GetChildCount();
    for (unsigned int i = 0; i < count; ++i)
    {
        names.push_back(std::string((drawOrder ? parent.GetDrawChild(i) : parent.GetChild(i))->GetName()));
    }
    return names;
}

// Parent P with children A, B, C added in that order.
class SceneNodeTree : public testing::Test
{
protected:
    SceneNodeTree() : p("P", &trace)
    {
        a = new CVUTraceNode("A");
        b = new CVUTraceNode("B");
        c = new CVUTraceNode("C");
        p.AddChild(a);
        p.AddChild(b);
        p.AddChild(c);
        // Drops the records of the three additions above.
        trace.clear();
    }

    // Has to stay declared before p. Members are destroyed in reverse order, so the trace still
    // exists while p, which was given its address, is torn down.
    std::vector<std::string> trace;
    CVUTraceNode p;
    CVUSceneNode* a;
    CVUSceneNode* b;
    CVUSceneNode* c;
};
}  // namespace

TEST(SceneNodeIdentity, FirstNodesOfAProcessTakeConsecutiveIdsFrom100000)
{
    // Only a fresh process knows it makes the first node.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program afresh for this statement, so no earlier test
    // has used up ids. The exit code carries the result back, and std::exit ends the process
    // without destroying the two local nodes.
    EXPECT_EXIT(
        {
            CVUSceneNode first;
            CVUSceneNode second;
            std::exit(first.GetID() == 100000 && second.GetID() == 100001 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SceneNodeIdentity, IdsAreConsecutiveAndSetIdMayShareOne)
{
    CVUSceneNode first;
    CVUSceneNode second;
    // Only differences are compared, because other tests in the same process may have taken ids
    // before.
    EXPECT_EQ(first.GetID() + 1, second.GetID());
    second.SetID(first.GetID());
    EXPECT_EQ(first.GetID(), second.GetID());
    CVUSceneNode third;
    // Sharing an id does not move the counter: the third node gets first + 2 although no node
    // holds first + 1 any more.
    EXPECT_EQ(first.GetID() + 2, third.GetID());
}

TEST_F(SceneNodeTree, AddAtAnIndexInsertsInBothTrees)
{
    CVUSceneNode* d = new CVUTraceNode("D");
    ASSERT_TRUE(p.AddChild(d, 1));
    EXPECT_EQ((std::vector<std::string>{"A", "D", "B", "C"}), Names(p, false));
    EXPECT_EQ((std::vector<std::string>{"A", "D", "B", "C"}), Names(p, true));
    EXPECT_EQ(&p, d->GetParent());
    EXPECT_EQ(&p, d->GetDrawParent());
    // Compares the last trace entry only, so whatever was recorded before it does not matter here.
    EXPECT_EQ(std::vector<std::string>{"P OnChildAdded D"}, std::vector<std::string>(trace.end() - 1, trace.end()));
}

TEST_F(SceneNodeTree, AddPastTheEndOrNegativeAppendsInFront)
{
    CVUSceneNode* e = new CVUTraceNode("E");
    CVUSceneNode* f = new CVUTraceNode("F");
    // With three children, index 7 lies past the end and -3 lies before the start; both put the
    // child last in both lists.
    ASSERT_TRUE(p.AddChild(e, 7));
    ASSERT_TRUE(p.AddChild(f, -3));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "E", "F"}), Names(p, false));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C", "E", "F"}), Names(p, true));
}

TEST_F(SceneNodeTree, RefusedChildrenChangeNothingAndLogNothing)
{
    CVUTestLogCapture log;
    CVUSceneNode other;
    CVUSceneNode* owned = new CVUSceneNode();
    other.AddChild(owned);
    // The refused cases are null, the node itself, a child it already has and a child of another
    // parent. Only the return value tells the caller: no callback runs, nothing is logged and the
    // existing parent keeps its child.
    EXPECT_FALSE(p.AddChild(nullptr));
    EXPECT_FALSE(p.AddChild(&p));
    EXPECT_FALSE(p.AddChild(a));
    EXPECT_FALSE(p.AddChild(owned, 0));
    EXPECT_FALSE(p.InsertChildAfter(a, owned));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names(p, false));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Names(p, true));
    EXPECT_EQ(&other, owned->GetParent());
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SceneNodeTree, InsertChildAfterAGrandchildGoesUnderItsParent)
{
    CVUSceneNode* a1 = new CVUTraceNode("A1");
    CVUSceneNode* a2 = new CVUTraceNode("A2");
    a->AddChild(a1);
    a->AddChild(a2);
    CVUSceneNode* x = new CVUTraceNode("X");
    // The new node goes under the parent of the node it follows, so X joins A and not P, right
    // behind A1 in both lists.
    ASSERT_TRUE(p.InsertChildAfter(a1, x));
    EXPECT_EQ(a, x->GetParent());
    EXPECT_EQ((std::vector<std::string>{"A1", "X", "A2"}), Names(*a, false));
    EXPECT_EQ((std::vector<std::string>{"A1", "X", "A2"}), Names(*a, true));

    CVUSceneNode stranger;
    CVUSceneNode y;
    // The reference node is not below p, so the call is refused. y must stay without a parent
    // because it lives on the stack, and a parent deletes its children.
    EXPECT_FALSE(p.InsertChildAfter(&stranger, &y));
    EXPECT_EQ(nullptr, y.GetParent());
}

TEST_F(SceneNodeTree, RemoveChildDetachesADirectChildOnly)
{
    CVUSceneNode* b1 = new CVUTraceNode("B1");
    b->AddChild(b1);
    trace.clear();
    // B1 is a grandchild of P, so the call fails and leaves it where it is.
    EXPECT_FALSE(p.RemoveChild(b1));
    EXPECT_EQ(b, b1->GetParent());

    // Removal takes B out of both lists but leaves its own child attached. B then belongs to the
    // caller, hence the delete at the end.
    ASSERT_TRUE(p.RemoveChild(b));
    EXPECT_EQ(nullptr, b->GetParent());
    EXPECT_EQ(nullptr, b->GetDrawParent());
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), Names(p, false));
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), Names(p, true));
    EXPECT_EQ(1, p.Count("OnChildRemoved B"));
    EXPECT_EQ(1u, b->GetChildCount());
    delete b;
}

TEST_F(SceneNodeTree, CountsAndAncestry)
{
    CVUSceneNode* a1 = new CVUSceneNode();
    a->AddChild(a1);
    // The recursive count includes the node itself: P, A, B, C and A1 make 5, and B without
    // children gives 1.
    EXPECT_EQ(5u, p.GetChildCountRecursive());
    EXPECT_EQ(1u, b->GetChildCountRecursive());
    // A node is not its own ancestor, and asking about null gives false.
    EXPECT_FALSE(p.IsAncestorOf(&p));
    EXPECT_TRUE(p.IsAncestorOf(a1));
    EXPECT_FALSE(a1->IsAncestorOf(&p));
    EXPECT_FALSE(p.IsAncestorOf(nullptr));
    EXPECT_EQ(2, p.GetIndexOfChild(c));
    // Only direct children have an index, so the grandchild gives -1; position 3 of three children
    // reads as null.
    EXPECT_EQ(-1, p.GetIndexOfChild(a1));
    EXPECT_EQ(nullptr, p.GetChild(3u));
}

TEST_F(SceneNodeTree, DeletingAChildUnhooksItAndItsProxy)
{
    CVUSceneNode* b1 = new CVUSceneNode();
    b->AddChild(b1);
    // Holding the shared pointers keeps both proxies alive after their nodes are deleted.
    CVUSharedPtr<CVUSceneNodeProxy> proxy = b->GetSceneNodeProxy();
    CVUSharedPtr<CVUSceneNodeProxy> childProxy = b1->GetSceneNodeProxy();
    trace.clear();
    // Deleting the child directly takes it out of both lists, calls the parent's callback once and
    // deletes B1 too, so both proxies end up with a null node.
    delete b;
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), Names(p, false));
    EXPECT_EQ((std::vector<std::string>{"A", "C"}), Names(p, true));
    EXPECT_EQ(1, p.Count("OnChildRemoved B"));
    EXPECT_EQ(nullptr, proxy->GetNode());
    EXPECT_EQ(nullptr, childProxy->GetNode());
    // Every forwarding setter now does nothing (AddressSanitizer watches).
    proxy->SetPosition(1.0f, 2.0f, 3.0f);
    proxy->SetScale(glm::vec3(2.0f));
    proxy->SetRotationZ(45.0f);
    proxy->SetOrientation(0.0f, 0.0f, 90.0f);
    proxy->SetAnchorPointX(3.0f);
    proxy->Hide();
    proxy->Show();
    proxy->SetOpacity(0.5f);
}

TEST(SceneNodeProxy, OneProxyForTheNodesLifeForwardingWithTheChangeTest)
{
    CVUSceneNode node;
    // Kept as a plain address to show that later calls hand out this same proxy, not a new one.
    const CVUSceneNodeProxy* first = node.GetSceneNodeProxy().Get();
    node.Update(false);
    CVUSharedPtr<CVUSceneNodeProxy> copy = node.GetSceneNodeProxy();
    EXPECT_EQ(first, copy.Get());
    EXPECT_EQ(&node, copy->m_pNode);

    // The proxy does not get round the node's own test for change: a difference of 1.0e-8 marks
    // nothing.
    copy->SetPosition(glm::vec3(0.0f, 1.0e-8f, 0.0f));
    EXPECT_EQ(0u, node.GetDirtyFlag());
    copy->SetPosition(glm::vec3(5.0f, 6.0f, 7.0f));
    EXPECT_EQ(glm::vec3(5.0f, 6.0f, 7.0f), node.GetPosition());
    // A move sets bit 0x008 on top of the 0x070 bits.
    EXPECT_EQ(0x078u, node.GetDirtyFlag());
    copy->SetOpacity(0.25f);
    copy->SetScaleX(3.0f);
    copy->SetRotationY(10.0f);
    copy->Hide();
    EXPECT_FLOAT_EQ(0.25f, node.GetLocalOpacity());
    EXPECT_FLOAT_EQ(3.0f, node.GetScale().x);
    EXPECT_FLOAT_EQ(10.0f, node.GetRotation().y);
    EXPECT_FALSE(node.IsVisible());
    EXPECT_EQ(first, node.GetSceneNodeProxy().Get());
}

TEST(SceneNodeRegistration, RegistryKnowsTheNodeAndNeighbourClasses)
{
    const char* names[] = {"CVUSceneNode",         "CVUTextSceneNode",    "CVUAtlasTextSceneNode",
                           "CVUBitmapTextSceneNode", "CVUSDFAtlasTextSceneNode", "CVULayout",
                           "CVULayoutConfig"};
    for (const char* name : names)
    {
        // The name is added to the failure message because one line checks the whole list.
        EXPECT_NE(nullptr, VuGetTypeInfo(name)) << name;
    }
    // A class can be registered and still not be creatable by name, as with CVUTextSceneNode and
    // CVULayout.
    EXPECT_FALSE(VuGetTypeInfo("CVUTextSceneNode")->IsInstantiable());
    EXPECT_FALSE(VuGetTypeInfo("CVULayout")->IsInstantiable());
    EXPECT_TRUE(VuGetTypeInfo("CVULayoutConfig")->IsInstantiable());
    EXPECT_TRUE(VuGetTypeInfo("CVUAtlasTextSceneNode")->CanCastTo(CVUSceneNode::GetClassTypeInfo()));

    CVUSceneNode::RegisterAllSceneNodes();
    // Creates the object from its class name. The caller owns the result, hence the delete below.
    CVUSceneNode* node = VuRTTINew<CVUSceneNode>("CVUSceneNode");
    ASSERT_NE(nullptr, node);
    // The addresses are compared, so the object must refer to the very same type record that the
    // class returns.
    EXPECT_EQ(&CVUSceneNode::GetClassTypeInfo(), &node->GetRuntimeTypeInfo());
    EXPECT_EQ(0x01u, node->GetNodeType());
    delete node;

    CVUSceneNode* text = VuRTTINew<CVUSceneNode>("CVUAtlasTextSceneNode");
    ASSERT_NE(nullptr, text);
    // 0x41 is 0x01 | 0x40: the text node keeps the bit of the plain scene node and adds one more.
    EXPECT_EQ(0x41u, text->GetNodeType());
    delete text;
}
