// Calls that an application makes from a node's own update hooks: deleting
// the node, a sibling, its parent or the root, or adding a child to its
// parent. The update touches nothing of a deleted node, every node that stays
// is updated once, and the pass over the children goes on after the node.
// Each row runs in a process of its own.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenetree/VuSceneNode.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"

namespace updatehooks
{
typedef std::vector<std::string> Events;

struct HookRow
{
    const char* hook;
    const char* call;
    // The events from the call on: each node's update begins and ends.
    Events after;
    // The tree left, or "deleted".
    const char* tree;
};

std::ostream& operator<<(std::ostream& out, const HookRow& row) { return out << row.call << " from " << row.hook; }

class UpdateHookCalls : public testing::TestWithParam<HookRow>
{
protected:
    // Reports the start and the end of its update; node B makes the row's
    // call from the row's hook, once.
    class HookNode : public CVUSceneNode
    {
    public:
        HookNode(UpdateHookCalls* test, const char* name) : m_pTest(test) { SetName(CVUString(name)); }
        void UpdateBegin() override
        {
            m_pTest->Note(this, "begin");
            Hook("UpdateBegin");
        }
        void OnUpdateBegin() override { Hook("OnUpdateBegin"); }
        void OnTransformUpdated() override { Hook("OnTransformUpdated"); }
        void UpdateEnd() override { Hook("UpdateEnd"); }
        void OnUpdateEnd() override
        {
            // The end is noted before the call, which may delete the node.
            m_pTest->Note(this, "end");
            Hook("OnUpdateEnd");
        }

    private:
        void Hook(const char* hook)
        {
            if (GetName() == CVUString("B") && hook == std::string(m_pTest->GetParam().hook)) m_pTest->Call();
        }
        UpdateHookCalls* m_pTest;
    };

    void Note(CVUSceneNode* node, const char* what)
    {
        events.push_back(std::string(node->GetName().GetData()) + " " + what);
    }

    void Call()
    {
        if (called) return;
        called = true;
        const std::string call = GetParam().call;
        events.push_back("=> " + call);
        if (call == "delete B")
            delete b;
        else if (call == "delete A")
            delete a;
        else if (call == "delete C")
            delete c;
        else if (call == "delete P")
            delete p;
        else if (call == "delete R")
        {
            delete r;
            r = nullptr;
        }
        else if (call == "add D first")
            p->AddChild(new HookNode(this, "D"), 0);
        else if (call == "add D last")
            p->AddChild(new HookNode(this, "D"));
        else
            ADD_FAILURE() << "unknown call " << call;
    }

    Events After() const { return VuEventsAfterCall(events); }

    static std::string Tree(const CVUSceneNode* node)
    {
        std::string text = node->GetName().GetData();
        if (node->GetChildCount() == 0) return text;
        text += "(";
        for (unsigned int i = 0; i < node->GetChildCount(); ++i)
            text += (i > 0 ? " " : "") + Tree(node->GetChild(i));
        return text + ")";
    }

    CVUSceneNode* r = nullptr;
    CVUSceneNode* p = nullptr;
    CVUSceneNode* a = nullptr;
    CVUSceneNode* b = nullptr;
    CVUSceneNode* c = nullptr;
    Events events;
    bool called = false;
};

TEST_P(UpdateHookCalls, TouchNothingDeletedAndUpdateEveryNodeOnce)
{
    VuRunInOwnProcess([this] {
        // R(P(A B C)), every node new and so dirty: the first update runs
        // every hook.
        r = new HookNode(this, "R");
        p = new HookNode(this, "P");
        a = new HookNode(this, "A");
        b = new HookNode(this, "B");
        c = new HookNode(this, "C");
        r->AddChild(p);
        p->AddChild(a);
        p->AddChild(b);
        p->AddChild(c);
        r->Update(false);
        ASSERT_TRUE(called);
        EXPECT_EQ(GetParam().after, After());
        EXPECT_EQ(std::string(GetParam().tree), r != nullptr ? Tree(r) : std::string("deleted"));
        if (HasFailure()) std::fprintf(stderr, "events %s\n", testing::PrintToString(After()).c_str());
        delete r;
    });
}

// Each of these went wrong before: the deleted node touched (AddressSanitizer:
// heap-use-after-free), a node left out of the pass or updated twice.
const HookRow kInterrupting[] = {
    {"UpdateBegin", "delete B", {"=> delete B", "C begin", "C end", "P end", "R end"}, "R(P(A C))"},
    {"OnTransformUpdated", "delete B", {"=> delete B", "C begin", "C end", "P end", "R end"}, "R(P(A C))"},
    {"UpdateEnd", "delete B", {"=> delete B", "C begin", "C end", "P end", "R end"}, "R(P(A C))"},
    {"OnUpdateEnd", "delete B", {"=> delete B", "C begin", "C end", "P end", "R end"}, "R(P(A C))"},
    {"OnUpdateEnd", "delete A", {"=> delete A", "C begin", "C end", "P end", "R end"}, "R(P(B C))"},
    {"UpdateBegin", "delete P", {"=> delete P", "R end"}, "R"},
    {"UpdateEnd", "delete P", {"=> delete P", "R end"}, "R"},
    {"OnUpdateEnd", "delete P", {"=> delete P", "R end"}, "R"},
    {"OnUpdateBegin", "delete R", {"=> delete R"}, "deleted"},
    {"OnUpdateEnd", "delete R", {"=> delete R"}, "deleted"},
    {"OnUpdateEnd", "add D first", {"=> add D first", "C begin", "C end", "P end", "R end"}, "R(P(D A B C))"},
};
INSTANTIATE_TEST_SUITE_P(Interrupting, UpdateHookCalls, testing::ValuesIn(kInterrupting));

// These held before and keep holding.
const HookRow kHolding[] = {
    {"OnUpdateEnd", "delete C", {"=> delete C", "P end", "R end"}, "R(P(A B))"},
    {"OnUpdateEnd", "add D last",
     {"=> add D last", "C begin", "C end", "D begin", "D end", "P end", "R end"}, "R(P(A B C D))"},
};
INSTANTIATE_TEST_SUITE_P(Holding, UpdateHookCalls, testing::ValuesIn(kHolding));
}  // namespace updatehooks
