// The price of the node kinds' recomputation: the update end of an unchanged
// camera against one whose projection is dirtied every frame (the dirty-flag
// skip), and an image node's mesh recomputation in each size mode against
// stretch.

#include <benchmark/benchmark.h>

#include "asset/VuAssetTexture.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "scenetree/VuImageSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneManager.h"

namespace
{
void CameraUpdateEnd(benchmark::State& state, bool dirtyProjection)
{
    CVUPerspectiveCameraSceneNode camera;
    CVUPerspectiveCameraSceneNode::ConfigurePerspective(&camera, 1000.0f, 1920.0f, 1080.0f);
    camera.Update(false);
    camera.Update(false);
    for (auto _ : state)
    {
        if (dirtyProjection)
        {
            camera.DirtyProjectionMatrix();
        }
        camera.UpdateEnd();
        benchmark::DoNotOptimize(camera.GetCameraMatrix());
    }
}

void BM_CameraUpdateEndUnchanged(benchmark::State& state)
{
    CameraUpdateEnd(state, false);
}
BENCHMARK(BM_CameraUpdateEndUnchanged);

void BM_CameraUpdateEndDirtyProjection(benchmark::State& state)
{
    CameraUpdateEnd(state, true);
}
BENCHMARK(BM_CameraUpdateEndDirtyProjection);

// Argument: the size mode; the second, 1 for repeat mode tile.
void BM_ImageRecalculateMesh(benchmark::State& state)
{
    CVUImageSceneNode node;
    node.SetMesh(CVUSharedPtr<CVUMesh>(new CVUMesh()));
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    texture->SetWidth(200);
    texture->SetHeight(100);
    material->SetTexture(0, texture, nullptr);
    node.SetMaterial(material, 0);
    node.SetSize(glm::vec3(200.0f, 100.0f, 0.0f), false);
    CVUSceneManager manager;
    node.SetSceneManager(&manager);
    node.Init();
    node.SetSize(glm::vec3(100.0f, 100.0f, 0.0f), false);
    node.SetSizeMode(static_cast<CVUImageSceneNode::SIZE_MODE>(state.range(0)));
    node.SetRepeatMode(static_cast<CVUImageSceneNode::REPEAT_MODE>(state.range(1)));
    for (auto _ : state)
    {
        node.RecalculateMesh();
        benchmark::DoNotOptimize(node.GetMesh()->GetTransform());
    }
}
BENCHMARK(BM_ImageRecalculateMesh)
    ->ArgNames({"mode", "tile"})
    ->Args({CVUImageSceneNode::SIZE_MODE_STRETCH, 0})
    ->Args({CVUImageSceneNode::SIZE_MODE_FILL, 0})
    ->Args({CVUImageSceneNode::SIZE_MODE_FIT, 0})
    ->Args({CVUImageSceneNode::SIZE_MODE_ORIGINAL_SIZE, 0})
    ->Args({CVUImageSceneNode::SIZE_MODE_STRETCH, 1})
    ->Args({CVUImageSceneNode::SIZE_MODE_FIT, 1});
}  // namespace
