// The built-in buffers, the cached accessors of the built-in assets and the
// registry's traversals over GPU-backed assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "HardwareAssetTestSupport.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuSystemAssetHelper.h"
#include "framework/VuFramework.h"
#include "support/VuTestBufferData.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Gives an empty pointer both for an unknown name and for an asset of another kind.
CVUSharedPtr<CVUAssetBufferObjectData> Built(CVUAssetManager* manager, const char* name)
{
    return manager->GetAsset(CVUString(name)).DynamicCast<CVUAssetBufferObjectData>();
}

class SystemAssets : public ::testing::Test
{
protected:
    SystemAssets() : m_log(), m_engine(), m_pManager(m_engine.GetFramework()->GetAssetManager())
    {
        // Lets the built-ins finish their uploads, so tests start with an empty event queue.
        m_engine.RunFrame();
    }

    // Declared before the engine so that it is destroyed after it: GPU objects released during
    // engine shutdown may still write to this log.
    std::vector<std::string> m_log;
    CVUTestEngine m_engine;
    CVUAssetManager* m_pManager;
};
}  // namespace

TEST_F(SystemAssets, TheThreeBuiltInBuffersComeFirstAndArePinned)
{
    // Listed in registration order, because the loop expects the array index to equal the asset's
    // ID.
    const char* names[3] = {CVUAssetManager::VU_NORMALIZED_QUAD_VBO, CVUAssetManager::VU_NORMALIZED_QUAD_YFLIP_VBO,
                            CVUAssetManager::VU_TEXT_ATLAS_IBO};
    for (int i = 0; i < 3; ++i)
    {
        CVUSharedPtr<CVUAssetBufferObjectData> buffer = Built(m_pManager, names[i]);
        ASSERT_TRUE(buffer) << names[i];
        EXPECT_EQ(i, buffer->GetID());
        EXPECT_TRUE(m_pManager->IsSystemAsset(buffer));
        EXPECT_EQ(i == 2 ? CVUAssetBufferObjectData::VU_BUFFER_TYPE_INDEX : CVUAssetBufferObjectData::VU_BUFFER_TYPE_VERTEX,
                  buffer->GetType());
    }
    CVUSharedPtr<CVUAssetTexture> next(new CVUAssetTexture());
    ASSERT_TRUE(m_pManager->AddAsset(next));
    EXPECT_EQ(43, next->GetID());  // after the 43 built-ins
    EXPECT_FALSE(m_pManager->IsSystemAsset(next));

    // Four vertices of five floats each, so 20 * 4 = 80 bytes. The flipped list holds the same
    // four vertices with the second and fifth floats changed between 1 and 0: the first vertex
    // goes from 1, 1, 0.1, 1, 1 to 1, 0, 0.1, 1, 0.
    const std::vector<float> quad = {1, 1, 0.1f, 1, 1, 0, 1, 0.1f, 0, 1, 1, 0, 0.1f, 1, 0, 0, 0, 0.1f, 0, 0};
    const std::vector<float> flipped = {1, 0, 0.1f, 1, 0, 0, 0, 0.1f, 0, 0, 1, 1, 0.1f, 1, 1, 0, 1, 0.1f, 0, 1};
    EXPECT_EQ(80u, Built(m_pManager, names[0])->GetSizeInBytes());
    EXPECT_EQ(quad, BufferFloats(Built(m_pManager, names[0])));
    EXPECT_EQ(80u, Built(m_pManager, names[1])->GetSizeInBytes());
    EXPECT_EQ(flipped, BufferFloats(Built(m_pManager, names[1])));

    // Unregistered, a built-in stays alive and stays a system asset.
    CVUSharedPtr<CVUAssetBufferObjectData> kept = CVUSystemAssetHelper::GetAssetNormalizedQuadVBO();
    m_pManager->RemoveAllAssets();
    EXPECT_FALSE(m_pManager->GetAsset(CVUString(CVUAssetManager::VU_NORMALIZED_QUAD_VBO)));
    // A weak pointer does not keep the buffer alive, so if it is still valid after the test's own
    // reference is dropped, another owner must be holding it.
    CVUWeakPtr<CVUAssetBufferObjectData> weak(kept);
    kept.Reset();
    ASSERT_FALSE(weak.IsNull());
    EXPECT_TRUE(m_pManager->IsSystemAsset(CVUSharedPtr<CVUAssetBufferObjectData>(weak)));
}

TEST_F(SystemAssets, TheTextIndexBufferGrowsInBlocksAndNeverPastSixteenBitIndices)
{
    CVUSharedPtr<CVUAssetBufferObjectData> ibo = CVUSystemAssetHelper::GetAssetTextAtlasIBO();
    ASSERT_TRUE(ibo);
    std::vector<VU_UINT16> indices = BufferIndices(ibo);
    // Room for 1024 quads of six indices each: 1024 * 6 = 6144.
    ASSERT_EQ(6144u, indices.size());
    // A quad is two triangles over four vertices, 0 3 2 and 2 1 0, and each following quad adds 4
    // to every index.
    EXPECT_EQ(std::vector<VU_UINT16>({0, 3, 2, 2, 1, 0, 4, 7, 6, 6, 5, 4}),
              std::vector<VU_UINT16>(indices.begin(), indices.begin() + 12));
    // Position 6138 is 1023 * 6, the start of the last quad, whose first vertex is 1023 * 4 =
    // 4092.
    EXPECT_EQ(4092u, indices[6138]);

    // Requests that the present size already covers change nothing and queue no upload; the buffer
    // is not shrunk for 0 either.
    CVUSystemAssetHelper::EnlargeTextAtlasIBO(ibo, 1024);
    CVUSystemAssetHelper::EnlargeTextAtlasIBO(ibo, 0);
    EXPECT_EQ(0, m_engine.GetQueuedEventCount());
    EXPECT_EQ(6144u, BufferIndices(ibo).size());

    // One quad too many adds a whole block: 2048 quads, or 12288 indices. The buffer grows in
    // place, so pointers held earlier stay valid. Quad 1024 starts at position 6144 with vertex
    // 4096, followed by 4096 + 3 = 4099.
    EXPECT_EQ(ibo, CVUSystemAssetHelper::GetAssetTextAtlasIBO(1025));
    indices = BufferIndices(ibo);
    ASSERT_EQ(12288u, indices.size());
    EXPECT_EQ(4096u, indices[6144]);
    EXPECT_EQ(4099u, indices[6145]);
    EXPECT_EQ(1, m_engine.GetQueuedEventCount());

    // The largest size that 16-bit indices can address: 16384 * 4 = 65536 vertices, so the highest
    // index is 65535. The final entry is 65532 because each quad's pattern ends on its first
    // vertex.
    CVUSystemAssetHelper::EnlargeTextAtlasIBO(ibo, 16384);
    indices = BufferIndices(ibo);
    ASSERT_EQ(98304u, indices.size());
    EXPECT_EQ(65532u, indices.back());

    CVUTestLogCapture log;
    // One more quad would need vertex 65536, which does not fit. The request logs one error and
    // leaves the existing indices as they were.
    CVUSystemAssetHelper::EnlargeTextAtlasIBO(ibo, 16385);
    EXPECT_EQ(1u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
    EXPECT_EQ(98304u, BufferIndices(ibo).size());
}

TEST_F(SystemAssets, AccessorsAnswerFromTheirCacheUntilTheAssetIsGone)
{
    CVUSharedPtr<CVUAssetBufferObjectData> first = CVUSystemAssetHelper::GetAssetNormalizedQuadYFlippedVBO();
    ASSERT_TRUE(first);
    EXPECT_TRUE(CVUSystemAssetHelper::HasCachedAssets());
    // Unfindable by name now: the second call does not ask the manager.
    m_pManager->RemoveAllAssets();
    EXPECT_EQ(first, CVUSystemAssetHelper::GetAssetNormalizedQuadYFlippedVBO());
    // Accessors not asked before look the name up, which is gone now.
    EXPECT_FALSE(CVUSystemAssetHelper::GetAssetProgramRGB());
    EXPECT_FALSE(CVUSystemAssetHelper::GetAssetCheckerboardTexture());
}

TEST(SystemAssetsLifetime, CachesEmptyWhenTheManagerGoes)
{
    {
        CVUTestEngine engine;
        // Creating the built-ins does not fill the cache; the first accessor call does.
        EXPECT_FALSE(CVUSystemAssetHelper::HasCachedAssets());
        EXPECT_TRUE(CVUSystemAssetHelper::GetAssetNormalizedQuadVBO());
        EXPECT_TRUE(CVUSystemAssetHelper::HasCachedAssets());
    }
    EXPECT_FALSE(CVUSystemAssetHelper::HasCachedAssets());
    // Without a manager the accessor returns an empty pointer. That miss is not remembered, or the
    // lookup with the new engine below would fail too.
    EXPECT_FALSE(CVUSystemAssetHelper::GetAssetNormalizedQuadVBO());
    // A new manager is looked up afresh.
    CVUTestEngine engine;
    CVUSharedPtr<CVUAssetBufferObjectData> again = CVUSystemAssetHelper::GetAssetNormalizedQuadVBO();
    ASSERT_TRUE(again);
    // IDs start from zero again with each manager, so this is the new manager's first buffer, not
    // a leftover.
    EXPECT_EQ(0, again->GetID());
}

TEST_F(SystemAssets, InvalidationAndRestorationReachEveryLiveGPUAssetInIdOrder)
{
    CVUSharedPtr<TestHardwareAsset> a(new TestHardwareAsset(&m_log));
    CVUSharedPtr<TestHardwareAsset> b(new TestHardwareAsset(&m_log));
    ASSERT_TRUE(m_pManager->AddAsset(a));
    ASSERT_TRUE(m_pManager->AddAsset(b));
    // Carries out the work queued by adding the two assets, so that it does not appear among the
    // recorded deliveries.
    m_engine.RunFrame();

    // The built-ins on the GPU: 3 buffers, 13 programs and 3 textures.
    const size_t builtIns = 19;
    // Attached after that frame, so the first delivery it sees belongs to the invalidation.
    DeliveryRecorder recorder(m_engine.GetDrawDispatcher());
    m_pManager->InvalidateHardwareAssets();
    m_engine.RunFrame();
    ASSERT_EQ(builtIns + 2, recorder.deliveries.size());
    for (const DeliveryRecorder::Delivery& delivery : recorder.deliveries)
    {
        EXPECT_EQ(VU_GPU_INVALIDATE_HANDLE, delivery.type);
    }
    EXPECT_EQ(Built(m_pManager, CVUAssetManager::VU_NORMALIZED_QUAD_VBO)->GetGPUObject().Get(),
              recorder.deliveries[0].object);
    // The two test assets were registered last, so they follow the 19 built-ins at positions 19
    // and 20.
    EXPECT_EQ(a->GetGPUObject().Get(), recorder.deliveries[builtIns].object);
    EXPECT_EQ(b->GetGPUObject().Get(), recorder.deliveries[builtIns + 1].object);
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, a->GetGPUObject()->GetStatus());

    recorder.deliveries.clear();
    m_log.clear();
    m_pManager->RestoreHardwareAssets();
    m_engine.RunFrame();
    // Two events for each of the 21 assets, 42 in all.
    ASSERT_EQ(2 * (builtIns + 2), recorder.deliveries.size());
    // Per asset, in id order: a new handle, then the upload (bitmap textures
    // upload after the rest of the frame's work).
    std::vector<const IVUGPUObject*> generated;
    // Handle and upload events are interleaved, so they are sorted into two lists, each keeping
    // delivery order.
    std::vector<const IVUGPUObject*> loaded;
    for (const DeliveryRecorder::Delivery& delivery : recorder.deliveries)
    {
        (delivery.type == VU_GPU_GENERATE_HANDLE ? generated : loaded).push_back(delivery.object);
        // Works because the loop follows delivery order: at this point the first list holds only
        // handles generated before this upload.
        if (delivery.type == VU_GPU_LOAD_BUFFER)
        {
            EXPECT_NE(generated.end(), std::find(generated.begin(), generated.end(), delivery.object));
        }
    }
    ASSERT_EQ(builtIns + 2, generated.size());
    EXPECT_EQ(a->GetGPUObject().Get(), generated[builtIns]);
    EXPECT_EQ(b->GetGPUObject().Get(), generated[builtIns + 1]);
    // If the object is missing, find returns the end and the position equals the list's size. The
    // two comparisons below rule that out for both assets, since A must come before B and B must
    // lie within the list.
    const size_t loadA = std::find(loaded.begin(), loaded.end(), a->GetGPUObject().Get()) - loaded.begin();
    const size_t loadB = std::find(loaded.begin(), loaded.end(), b->GetGPUObject().Get()) - loaded.begin();
    EXPECT_LT(loadA, loadB);
    EXPECT_LT(loadB, loaded.size());
    // A generate and a load entry for each of the two assets. Only the start of an entry is
    // compared, because handle numbers come from a counter shared across tests.
    ASSERT_EQ(4u, m_log.size());
    EXPECT_EQ(0u, m_log[0].find("generate "));
    EXPECT_EQ(0u, m_log[1].find("load "));
    EXPECT_TRUE(a->IsLoadedOnGPU());
}

TEST_F(SystemAssets, EngineAssetsAreRecognisedByKindAndName)
{
    // None of these assets is added to the manager, so they are recognised without an ID or a
    // registration.
    CVUSharedPtr<CVUAssetTexture> white(new CVUAssetTexture());
    white->SetName(CVUString("WHITE_TEXTURE"));
    CVUSharedPtr<CVUAssetTexture> text(new CVUAssetTexture());
    text->SetName(CVUString("GEOMETRY_BATCH_ASCII_TEXT"));
    CVUSharedPtr<CVUAssetBufferObjectData> batch(new CVUAssetBufferObjectData());
    batch->SetName(CVUString("GeometryBatchBuffer[3]"));
    // The names are swapped between kinds here: a known name counts only on the kind of asset it
    // belongs to.
    CVUSharedPtr<CVUAssetTexture> misnamed(new CVUAssetTexture());
    misnamed->SetName(CVUString("GeometryBatchBuffer[3]"));
    CVUSharedPtr<CVUAssetBufferObjectData> whiteBuffer(new CVUAssetBufferObjectData());
    whiteBuffer->SetName(CVUString("WHITE_TEXTURE"));
    EXPECT_TRUE(m_pManager->IsSystemAsset(white));
    EXPECT_TRUE(m_pManager->IsSystemAsset(text));
    EXPECT_TRUE(m_pManager->IsSystemAsset(batch));
    EXPECT_FALSE(m_pManager->IsSystemAsset(misnamed));
    EXPECT_FALSE(m_pManager->IsSystemAsset(whiteBuffer));
}

TEST(SystemAssetsWithoutDispatcher, BuiltInsAreDroppedWithOneErrorForEachOnTheGPU)
{
    CVUTestLogCapture log;
    {
        // Built directly, without an engine, so there is no dispatcher to carry GPU events.
        // Construction still completes, but the registry ends up empty.
        CVUAssetManager manager;
        EXPECT_TRUE(manager.GetAssets().empty());
        EXPECT_FALSE(manager.GetAsset(CVUString(CVUAssetManager::VU_TEXT_ATLAS_IBO)));
    }
    // The buffers, programs and textures; shader objects need no GPU.
    EXPECT_EQ(19u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
    // The failures are reported as errors alone; dropping the built-ins adds no warnings.
    EXPECT_TRUE(log.Texts(VU_LOG_SEVERITY_WARNING).empty());
}
