// Building the draw list of a 5,000-node tree against a plain walk of the
// same draw-order tree, with the heap allocations of each rebuild counted
// after warm-up (expected: none, the list keeps its capacity).

#include <atomic>
#include <cstdlib>
#include <deque>
#include <memory>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"

#include "../support/VuBenchCountingNew.h"

namespace
{
const int TREE_NODES = 5000;
const int FAN_OUT = 10;

// Drawable nodes, with a camera and an adjustment layer among the children
// of every tenth parent, so that the camera and layer paths run too.
std::unique_ptr<CVUSceneNode> MakeTree()
{
    std::unique_ptr<CVUSceneNode> root(new CVUSceneNode());
    std::deque<CVUSceneNode*> open(1, root.get());
    int count = 1;
    int parents = 0;
    while (count < TREE_NODES)
    {
        CVUSceneNode* parent = open.front();
        open.pop_front();
        const bool special = parents++ % 10 == 0;
        for (int i = 0; i < FAN_OUT && count < TREE_NODES; ++i, ++count)
        {
            CVUSceneNode* child;
            if (special && i == 0)
            {
                child = new CVUPerspectiveCameraSceneNode();
            }
            else if (special && i == 1)
            {
                child = new CVUAdjustmentLayerSceneNode();
            }
            else
            {
                child = new CVUSceneNode();
                child->SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
                child->SetMaterial(CVUSharedPtr<CVUMaterial>(new CVUMaterial()), 0);
            }
            parent->AddChild(child);
            open.push_back(child);
        }
    }
    root->Update(false);
    return root;
}

unsigned int Walk(const CVUSceneNode* node)
{
    unsigned int count = 1;
    for (unsigned int i = 0; i < node->GetDrawChildCount(); ++i)
    {
        count += Walk(node->GetDrawChild(i));
    }
    return count;
}

void BM_PlainDrawWalk_5000(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> root = MakeTree();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Walk(root.get()));
    }
}
BENCHMARK(BM_PlainDrawWalk_5000);

void BM_BuildDrawList_5000(benchmark::State& state)
{
    std::unique_ptr<CVUSceneNode> root = MakeTree();
    std::vector<CVURenderAction> list;
    root->BuildDrawList(list);
    list.clear();
    const unsigned long long before = g_allocations.load();
    for (auto _ : state)
    {
        list.clear();
        root->BuildDrawList(list);
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["allocs_per_rebuild"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["actions"] = static_cast<double>(list.size());
}
BENCHMARK(BM_BuildDrawList_5000);
}  // namespace
