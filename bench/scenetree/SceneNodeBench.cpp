// The per-frame price of the scene tree: an idle update against a plain visit
// of the same child vectors, a moved root against the idle update, a missing
// name search against the plain visit, and a repeated dirty mark against the
// first one on a clean deep chain.

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <memory>

#include "scenetree/VuSceneNode.h"

namespace
{
const int TREE_NODES = 10000;
const int FAN_OUT = 10;
const int CHAIN_DEPTH = 100;

// A tree of TREE_NODES nodes, each with up to FAN_OUT children, filled
// breadth first, brought clean by one update.
std::unique_ptr<CVUSceneNode> MakeTree()
{
    std::unique_ptr<CVUSceneNode> root(new CVUSceneNode());
    std::deque<CVUSceneNode*> open(1, root.get());
    int count = 1;
    while (count < TREE_NODES)
    {
        CVUSceneNode* parent = open.front();
        open.pop_front();
        for (int i = 0; i < FAN_OUT && count < TREE_NODES; ++i, ++count)
        {
            CVUSceneNode* child = new CVUSceneNode();
            child->SetName("node");
            child->SetPosition(static_cast<float>(i), 1.0f, 0.0f);
            parent->AddChild(child);
            open.push_back(child);
        }
    }
    root->Update(false);
    return root;
}

unsigned int Visit(const CVUSceneNode* node)
{
    unsigned int count = 1;
    for (unsigned int i = 0; i < node->GetChildCount(); ++i)
    {
        count += Visit(node->GetChild(i));
    }
    return count;
}

void BM_PlainVisit(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> root = MakeTree();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Visit(root.get()));
    }
    state.SetItemsProcessed(state.iterations() * TREE_NODES);
}
BENCHMARK(BM_PlainVisit);

void BM_IdleUpdate(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> root = MakeTree();
    for (auto _ : state)
    {
        root->Update(false);
    }
    state.SetItemsProcessed(state.iterations() * TREE_NODES);
}
BENCHMARK(BM_IdleUpdate);

void BM_MovedRootUpdate(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> root = MakeTree();
    float x = 0.0f;
    for (auto _ : state)
    {
        x += 1.0f;
        root->SetPosition(x, 0.0f, 0.0f);
        root->Update(false);
    }
    state.SetItemsProcessed(state.iterations() * TREE_NODES);
}
BENCHMARK(BM_MovedRootUpdate);

void BM_MissingNameSearch(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> root = MakeTree();
    const CVUString missing("missing");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(root->GetNode(missing));
    }
    state.SetItemsProcessed(state.iterations() * TREE_NODES);
}
BENCHMARK(BM_MissingNameSearch);

// A chain of CHAIN_DEPTH nodes; the deepest is returned.
CVUSceneNode* MakeChain(std::unique_ptr<CVUSceneNode>& root)
{
    root.reset(new CVUSceneNode());
    CVUSceneNode* node = root.get();
    for (int i = 1; i < CHAIN_DEPTH; ++i)
    {
        CVUSceneNode* child = new CVUSceneNode();
        node->AddChild(child);
        node = child;
    }
    root->Update(false);
    return node;
}

void BM_FirstDirtyMarkOnCleanChain(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> root;
    CVUSceneNode* leaf = MakeChain(root);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        leaf->SetDirtyFlag(CVUSceneNode::DIRTY_BOUNDING_BOX);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        root->Update(false);
    }
}
BENCHMARK(BM_FirstDirtyMarkOnCleanChain)->UseManualTime();

void BM_RepeatedDirtyMark(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> root;
    CVUSceneNode* leaf = MakeChain(root);
    leaf->SetDirtyFlag(CVUSceneNode::DIRTY_BOUNDING_BOX);
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        leaf->SetDirtyFlag(CVUSceneNode::DIRTY_BOUNDING_BOX);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}
BENCHMARK(BM_RepeatedDirtyMark)->UseManualTime();

// The same repeated mark timed in bulk, without the clock calls.
void BM_RepeatedDirtyMarkBulk(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> root;
    CVUSceneNode* leaf = MakeChain(root);
    leaf->SetDirtyFlag(CVUSceneNode::DIRTY_BOUNDING_BOX);
    for (auto _ : state)
    {
        leaf->SetDirtyFlag(CVUSceneNode::DIRTY_BOUNDING_BOX);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RepeatedDirtyMarkBulk);
}  // namespace
