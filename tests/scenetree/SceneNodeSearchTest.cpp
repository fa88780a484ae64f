/*
 * Checks the ways to look up nodes in a scene tree: by name, by id, by class, after a given node
 * and by count. A search for one node tests the start node, then all its direct children, before
 * it goes deeper, while a search for a list returns matches in depth-first order. The fixture uses
 * the name "x" at two depths, so the node that comes back reveals the order. Lookups by name or id
 * with a class log an error when the node found has the wrong class; a lookup by class alone stays
 * silent.
 */
#include <gtest/gtest.h>

#include <list>
#include <string>

#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuTextSceneNode.h"
#include "support/VuTestLogCapture.h"

namespace
{
// T needs a default constructor and must derive from CVUSceneNode. The parent owns the new node,
// so callers must not delete the returned pointer.
template <class T = CVUSceneNode>
T* Named(CVUSceneNode* parent, const char* name)
{
    T* node = new T();
    node->SetName(name);
    parent->AddChild(node);
    return node;
}

// R{A{A1 "x"}, B "x"}.
class SceneNodeSearch : public testing::Test
{
protected:
    SceneNodeSearch()
    {
        r.SetName("R");
        a = Named(&r, "A");
        a1 = Named(a, "x");
        b = Named(&r, "x");
    }

    CVUSceneNode r;
    CVUSceneNode* a;
    CVUSceneNode* a1;
    CVUSceneNode* b;
};
}  // namespace

TEST_F(SceneNodeSearch, SingleResultsTestEveryChildBeforeDescending)
{
    // The direct child b wins over the deeper a1, although a1 comes first in the list form, which
    // finishes A's subtree before it reaches b.
    EXPECT_EQ(b, r.GetNode("x"));
    EXPECT_EQ((std::list<CVUSceneNode*>{a1, b}), r.GetNodes("x"));
    EXPECT_EQ(&r, r.GetNode("R"));
    // This form skips the start node, so R does not find itself.
    EXPECT_EQ(nullptr, r.GetNodeFromChildren(CVUString("R")));
    // A1 is only the label used for the member; the node itself is named "x".
    EXPECT_EQ(nullptr, r.GetChild(CVUString("A1")));
    EXPECT_EQ(a, r.GetChild(CVUString("A")));
    // Names are compared with case, so "X" does not match "x".
    EXPECT_EQ(nullptr, r.GetNode("X"));
}

TEST_F(SceneNodeSearch, ById)
{
    EXPECT_EQ(a1, r.GetNode(a1->GetID()));
    // Two nodes may share an id. The lookup that gave a1 now gives b, because b is nearer to the
    // root.
    b->SetID(a1->GetID());
    EXPECT_EQ(b, r.GetNode(a1->GetID()));
    EXPECT_EQ((std::list<CVUSceneNode*>{a1, b}), r.GetNodes(a1->GetID()));
    EXPECT_EQ(&r, r.GetNode(r.GetID()));
}

TEST_F(SceneNodeSearch, ByClassExactOrConvertible)
{
    CVUAtlasTextSceneNode* text = Named<CVUAtlasTextSceneNode>(a1, "text");
    CVUTestLogCapture log;
    // With a class alone the match must be exact, so asking for the base class misses the atlas
    // text node. Together with a name, a class that the node converts to is enough.
    EXPECT_EQ(nullptr, r.GetNode(CVUTextSceneNode::GetClassTypeInfo()));
    EXPECT_EQ(text, r.GetNode(CVUAtlasTextSceneNode::GetClassTypeInfo()));
    EXPECT_EQ(text, r.GetNode("text", CVUTextSceneNode::GetClassTypeInfo()));
    EXPECT_EQ(text, r.GetNode<CVUTextSceneNode>(CVUString("text")));
    EXPECT_EQ(&r, r.GetNode(CVUSceneNode::GetClassTypeInfo()));
    EXPECT_EQ((std::list<CVUSceneNode*>{text}), r.GetNodes(CVUAtlasTextSceneNode::GetClassTypeInfo()));
    EXPECT_TRUE(log.Lines().empty());

    // The name search settles on b, a plain node, and only then tests the class. The search does
    // not go on to other nodes called "x".
    EXPECT_EQ(nullptr, r.GetNode("x", CVUTextSceneNode::GetClassTypeInfo()));
    EXPECT_EQ(nullptr, r.GetNode<CVUBitmapTextSceneNode>(CVUString("text")));
    EXPECT_EQ(nullptr, r.GetNode(a->GetID(), CVUTextSceneNode::GetClassTypeInfo()));
    // Nothing has this name, so null comes back without a log entry: four failed calls leave three
    // errors.
    EXPECT_EQ(nullptr, r.GetNode("missing", CVUTextSceneNode::GetClassTypeInfo()));
    EXPECT_EQ((std::vector<std::string>{
                  "Node found by the name \"x\" but failed to be dynamically cast to \"CVUTextSceneNode\".",
                  "Node found by the name \"text\" but failed to be dynamically cast to \"CVUBitmapTextSceneNode\".",
                  "Node found by the id \"" + std::to_string(a->GetID()) +
                      "\" but failed to be dynamically cast to \"CVUTextSceneNode\"."}),
              log.Texts(VU_LOG_SEVERITY_ERROR));
    EXPECT_EQ("CVUSceneNode", log.Lines().front().tag);
}

TEST_F(SceneNodeSearch, AfterTarget)
{
    const CVURuntimeTypeInfo& type = CVUSceneNode::GetClassTypeInfo();
    CVUSceneNode plain;
    // With a null target the search starts at the beginning and may return the node it was called
    // on.
    EXPECT_EQ(&plain, plain.GetNodeAfterTarget(type, nullptr));
    CVUAtlasTextSceneNode* t1 = Named<CVUAtlasTextSceneNode>(a, "t1");
    CVUAtlasTextSceneNode* t2 = Named<CVUAtlasTextSceneNode>(b, "t2");
    const CVURuntimeTypeInfo& text = CVUAtlasTextSceneNode::GetClassTypeInfo();
    // Walk order: A, B, then A's children x, t1, then B's child t2.
    EXPECT_EQ(t1, r.GetNodeAfterTarget(text, a));
    // The target itself is passed over, though t1 has the wanted class. Null comes back when
    // nothing follows the target, as for t2, and when the target is not in the tree, as for plain.
    EXPECT_EQ(t2, r.GetNodeAfterTarget(text, t1));
    EXPECT_EQ(nullptr, r.GetNodeAfterTarget(text, t2));
    EXPECT_EQ(nullptr, r.GetNodeAfterTarget(text, &plain));
}

TEST_F(SceneNodeSearch, CountedTemplateForms)
{
    CVUAtlasTextSceneNode* deep = Named<CVUAtlasTextSceneNode>(a1, "deep");
    // Counts start at 1 and derived classes match, so the atlas node is the first CVUTextSceneNode
    // and there is no second.
    EXPECT_EQ(deep, r.GetNode<CVUTextSceneNode>(1u));
    EXPECT_EQ(nullptr, r.GetNode<CVUTextSceneNode>(2u));
    // A direct child of the root comes ahead of deep, three levels down, and so becomes match
    // number 1.
    CVUBitmapTextSceneNode* direct = Named<CVUBitmapTextSceneNode>(&r, "direct");
    EXPECT_EQ(direct, r.GetNode<CVUTextSceneNode>(1u));
    EXPECT_EQ(direct, static_cast<const CVUSceneNode&>(r).GetNode<const CVUTextSceneNode>(1u));
    EXPECT_EQ(direct, r.GetNode<CVUTextSceneNode>(1u));
    // A start node that matches is returned whatever the count, here 5 and, for r, 0.
    EXPECT_EQ(direct, direct->GetNode<CVUTextSceneNode>(5u));
    EXPECT_EQ(&r, r.GetNode<CVUSceneNode>(0u));

    // The child forms look one level down only: deep is not counted, so there is no second match.
    EXPECT_EQ(direct, r.GetChild<CVUTextSceneNode>(1u));
    EXPECT_EQ(nullptr, r.GetChild<CVUTextSceneNode>(2u));
    EXPECT_EQ((std::list<CVUTextSceneNode*>{direct}), r.GetChildren<CVUTextSceneNode>());
    EXPECT_EQ(3u, r.GetChildren<CVUSceneNode>().size());
    EXPECT_TRUE(deep->GetChildren<CVUSceneNode>().empty());
}
