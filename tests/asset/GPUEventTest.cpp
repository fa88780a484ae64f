// GPU-backed assets and the GPU events that carry their steps to the drawing thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HardwareAssetTestSupport.h"
#include "asset/VuAssetBufferObjectData.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuFramework.h"
#include "renderer/VuGPUFreeHandleEvent.h"
#include "renderer/VuGPUGenerateHandleEvent.h"
#include "renderer/VuGPULoadBufferEvent.h"
#include "renderer/VuRenderSystem.h"
#include "support/VuTestEngine.h"
#include "support/VuTestLogCapture.h"

namespace
{
// Drives assets through the engine one frame at a time and checks which GPU steps run and in what
// order. A request on an asset only queues events and RunFrame() delivers them, so tests look at
// the queue length before a frame and at the results after it. Test assets write their generate,
// load and free steps as lines into a shared Log, while a DeliveryRecorder notes the object and
// type of events that reach the draw dispatcher. The last test has no engine, so there is no
// dispatcher to post to.
typedef std::vector<std::string> Log;

class GPUEvents : public ::testing::Test
{
protected:
    // Runs one frame up front so that the queue is empty when a test body begins. The exact event
    // counts in the tests rely on that.
    GPUEvents() : m_log(), m_engine(), m_pManager(m_engine.GetFramework()->GetAssetManager())
    {
        // The built-in buffers' first frame.
        m_engine.RunFrame();
    }

    CVUSharedPtr<TestHardwareAsset> NewAsset() { return CVUSharedPtr<TestHardwareAsset>(new TestHardwareAsset(&m_log)); }

    // Outlives the engine, whose teardown runs the last frees.
    Log m_log;
    CVUTestEngine m_engine;
    CVUAssetManager* m_pManager;
};
}  // namespace

TEST_F(GPUEvents, ChangesBeforeAFrameCostOneUploadThatSeesThemAll)
{
    CVUSharedPtr<TestHardwareAsset> asset = NewAsset();
    // Before registration a change is just stored: there is no GPU object yet and nothing is
    // queued.
    asset->SetValue(1);
    EXPECT_EQ(0, m_engine.GetQueuedEventCount());
    EXPECT_EQ(nullptr, asset->GetGPUObject().Get());

    ASSERT_TRUE(m_pManager->AddAsset(asset));
    // One event to generate the handle and one to load. The changes to 2 and 3 find that load
    // still pending and add nothing; the load reads the value when it runs, so 3 is what gets
    // uploaded.
    EXPECT_EQ(2, m_engine.GetQueuedEventCount());
    asset->SetValue(2);
    asset->SetValue(3);
    EXPECT_EQ(2, m_engine.GetQueuedEventCount());
    EXPECT_TRUE(asset->IsLoadPending());
    m_engine.RunFrame();
    EXPECT_EQ(Log({"generate 1", "load 1 value 3"}).size(), m_log.size());
    EXPECT_EQ(0u, m_log[0].find("generate "));
    EXPECT_NE(std::string::npos, m_log[1].find("value 3"));
    EXPECT_FALSE(asset->IsLoadPending());
    EXPECT_TRUE(asset->IsLoadedOnGPU());

    // Prepared already: Prepare posts nothing.
    EXPECT_TRUE(asset->Prepare());
    EXPECT_EQ(0, m_engine.GetQueuedEventCount());

    asset->SetValue(4);
    asset->SetValue(5);
    // The handle exists by now, so the two changes cost a single load and no generate.
    EXPECT_EQ(1, m_engine.GetQueuedEventCount());
    m_engine.RunFrame();
    ASSERT_EQ(3u, m_log.size());
    EXPECT_NE(std::string::npos, m_log[2].find("value 5"));
}

TEST_F(GPUEvents, ABufferLoadRunsBeforeATextureLoadOfTheSameFrame)
{
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    CVUSharedPtr<CVUAssetBufferObjectData> buffer(new CVUAssetBufferObjectData());
    ASSERT_TRUE(m_pManager->AddAsset(texture));
    ASSERT_TRUE(m_pManager->AddAsset(buffer));
    m_engine.RunFrame();

    // Created after the frame that deals with the first handles and loads, so it sees just the two
    // loads requested below.
    DeliveryRecorder recorder(m_engine.GetDrawDispatcher());
    // The texture asks first and the buffer second, yet the buffer is delivered first: for these
    // two kinds the order of posting does not decide.
    texture->DirtyEntireTexture();
    texture->RequestHardwareLoad();
    const VU_UINT8 bytes[4] = {1, 2, 3, 4};
    buffer->SetData(bytes, 4, 1);
    m_engine.RunFrame();
    ASSERT_EQ(2u, recorder.deliveries.size());
    EXPECT_EQ(buffer->GetGPUObject().Get(), recorder.deliveries[0].object);
    EXPECT_EQ(texture->GetGPUObject().Get(), recorder.deliveries[1].object);
    EXPECT_EQ(VU_GPU_LOAD_BUFFER, recorder.deliveries[1].type);
}

TEST_F(GPUEvents, AnAssetReleasedInItsFirstFrameIsGeneratedAndFreedButNotUploaded)
{
    {
        // Registration does not keep the asset alive. This is its last strong reference, so
        // leaving the scope destroys the asset while its events are still queued.
        CVUSharedPtr<TestHardwareAsset> asset = NewAsset();
        ASSERT_TRUE(m_pManager->AddAsset(asset));
        asset->SetValue(7);
    }
    // Generate, load, and the free posted by the destruction. The load finds its asset gone and
    // does nothing, which is why the log ends up with two lines and not three.
    EXPECT_EQ(3, m_engine.GetQueuedEventCount());
    m_engine.RunFrame();
    ASSERT_EQ(2u, m_log.size());
    EXPECT_EQ(0u, m_log[0].find("generate "));
    EXPECT_EQ(0u, m_log[1].find("free "));
    // Cuts off "generate " (9 characters) and "free " (5), leaving the handle: the one freed must
    // be the one generated.
    EXPECT_EQ(m_log[0].substr(9), m_log[1].substr(5));
}

TEST_F(GPUEvents, AnUnloadWhileATextureLoadIsQueuedFreesFirstAndTheLoadGeneratesAgain)
{
    CVUSharedPtr<CVUAssetTexture> texture(new CVUAssetTexture());
    ASSERT_TRUE(m_pManager->AddAsset(texture));
    m_engine.RunFrame();
    DeliveryRecorder recorder(m_engine.GetDrawDispatcher());
    // Posts the texture's load before the unload is requested, yet the free is delivered first.
    // The load then works on an object that has no handle.
    texture->AddDirtyRegion(VU_RECT_REL(0, 0, 1, 1));
    texture->RequestHardwareUnload();
    m_engine.RunFrame();
    ASSERT_EQ(2u, recorder.deliveries.size());
    EXPECT_EQ(VU_GPU_FREE_HANDLE, recorder.deliveries[0].type);
    EXPECT_EQ(VU_GPU_LOAD_BUFFER, recorder.deliveries[1].type);

    // The load of an object without a handle generates one first.
    CVUSharedPtr<TestHardwareAsset> asset = NewAsset();
    ASSERT_TRUE(m_pManager->AddAsset(asset));
    m_engine.RunFrame();
    asset->RequestHardwareUnload();
    asset->SetValue(9);
    m_engine.RunFrame();
    // Two lines from the first frame, then free, generate and load from the second. The last check
    // ties the load to the newly generated handle by comparing the text after "generate ".
    ASSERT_EQ(5u, m_log.size());
    EXPECT_EQ(0u, m_log[2].find("free "));
    EXPECT_EQ(0u, m_log[3].find("generate "));
    EXPECT_EQ("load " + m_log[3].substr(9) + " value 9", m_log[4]);
}

TEST_F(GPUEvents, AFreeAndAGenerateInOneFrameDeleteThenCreate)
{
    CVUSharedPtr<TestHardwareAsset> asset = NewAsset();
    ASSERT_TRUE(m_pManager->AddAsset(asset));
    m_engine.RunFrame();
    // Drops the lines of the first frame, so the indexes below start with the free.
    m_log.clear();
    asset->RequestHardwareUnload();
    asset->RequestRestore();
    m_engine.RunFrame();
    ASSERT_EQ(2u, m_log.size());
    EXPECT_EQ(0u, m_log[0].find("free "));
    EXPECT_EQ(0u, m_log[1].find("generate "));
    // A restore brings back the handle but uploads nothing, so the object stops at this status.
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_HANDLE, asset->GetGPUObject()->GetStatus());
}

TEST_F(GPUEvents, ALoadEventWhoseAssetDiedDoesNothingAndNeitherDoesItsClone)
{
    CVUSharedPtr<IVUGPUObject> object;
    CVUGPULoadBufferEvent* event = nullptr;
    {
        // The asset ends with this scope, while the GPU object and the event outlive it.
        CVUSharedPtr<TestHardwareAsset> asset = NewAsset();
        object = CVUSharedPtr<IVUGPUObject>(new RecordingGPUObject(&m_log));
        event = new CVUGPULoadBufferEvent(object, asset);
    }
    // The event is run by hand and is not posted, so the test deletes both it and its clone
    // itself.
    CVUEvent* clone = event->Clone();
    event->Execute();
    static_cast<CVUGPULoadBufferEvent*>(clone)->Execute();
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(VU_GPU_OBJECT_STATUS_NO_HANDLE, object->GetStatus());
    EXPECT_EQ(VU_GPU_LOAD_BUFFER, clone->GetType());
    delete clone;
    delete event;

    // A clone of a live asset's event loads it.
    CVUSharedPtr<TestHardwareAsset> live = NewAsset();
    CVUGPULoadBufferEvent original(object, live);
    CVUEvent* liveClone = original.Clone();
    static_cast<CVUGPULoadBufferEvent*>(liveClone)->Execute();
    delete liveClone;
    // The object still had no handle, so the load logs a generate before its own line.
    ASSERT_EQ(2u, m_log.size());
    EXPECT_EQ(0u, m_log[0].find("generate "));
}

TEST_F(GPUEvents, TheDrawHandlerRunsOnlyGPUEventsAndLogsOtherKinds)
{
    CVUTestLogCapture log;
    CVUEvent* trackpad = new CVUEvent(VU_TRACKPAD_UP);
    // A kind of the GPU range on an event that is not a GPU event.
    CVUEvent* impostor = new CVUEvent(VU_GPU_LOAD_BUFFER);
    m_engine.GetDrawDispatcher()->PostEvent(trackpad, 0, false);
    m_engine.GetDrawDispatcher()->PostEvent(impostor, 0, false);
    // The frame reports failure but does not stop at the first unknown event: both of them get
    // their log line.
    EXPECT_FALSE(m_engine.RunFrame());
    EXPECT_EQ(1, log.Count("Unknown event type VU_TRACKPAD_UP"));
    EXPECT_EQ(1, log.Count("Unknown event type VU_GPU_LOAD_BUFFER"));
}

TEST_F(GPUEvents, AGPUObjectThatCannotBeCreatedLeavesTheAssetUnregistered)
{
    CVUTestLogCapture log;
    // With true, the asset's CreateGPUObject() gives null, which makes the registration fail.
    CVUSharedPtr<TestHardwareAsset> asset(new TestHardwareAsset(&m_log, true));
    EXPECT_FALSE(m_pManager->AddAsset(asset));
    EXPECT_EQ(CVUAsset::INVALID_ID, asset->GetID());
    EXPECT_EQ(1, log.Count("Could not generate hardware asset! TestHardwareAsset::CreateGPUObject() may not return null!"));
    EXPECT_EQ(1u, log.Texts(VU_LOG_SEVERITY_WARNING).size());
    EXPECT_EQ(0, m_engine.GetQueuedEventCount());
    // Without a GPU object, later requests are refused and nothing is queued for them.
    EXPECT_FALSE(asset->RequestHardwareLoad());
    EXPECT_FALSE(asset->RequestRestore());
}

TEST(GPUEventsWithoutDispatcher, PrepareLogsOnceAndCreatesNothing)
{
    // Preconditions: an engine left over from another test would give Prepare() a dispatcher and
    // make this test pointless.
    ASSERT_EQ(nullptr, CVURenderSystem::PeekInstance());
    ASSERT_FALSE(CVUEventDispatcher::GetDrawDispatcher());
    Log gpuLog;
    CVUTestLogCapture log;
    CVUSharedPtr<TestHardwareAsset> asset(new TestHardwareAsset(&gpuLog));
    EXPECT_FALSE(asset->Prepare());
    EXPECT_EQ(1u, log.Texts(VU_LOG_SEVERITY_ERROR).size());
    EXPECT_EQ(nullptr, asset->GetGPUObject().Get());
    // Asked again to show that the failed Prepare() did not bring a render system into being.
    EXPECT_EQ(nullptr, CVURenderSystem::PeekInstance());
    EXPECT_FALSE(asset->RequestHardwareLoad());
    EXPECT_TRUE(gpuLog.empty());
}
