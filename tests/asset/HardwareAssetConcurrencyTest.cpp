// Content changes from another thread while the drawing thread uploads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "asset/VuAssetHardware.h"
#include "asset/VuAssetManager.h"
#include "framework/VuFramework.h"
#include "renderer/VuBufferObject.h"
#include "support/VuTestEngine.h"

namespace
{
// The asset's content is one atomic counter, so that the test sees only the
// pending-load protocol between the writer and the drawing thread.
class CounterAsset : public CVUAssetHardware
{
public:
    void Set(int value)
    {
        m_value.store(value);
        RequestHardwareLoad();
    }
    int Get() const { return m_value.load(); }

protected:
    CVUSharedPtr<IVUGPUObject> CreateGPUObject() const override;

private:
    std::atomic<int> m_value{0};
};

// Keeps the last content it uploaded; used on the drawing thread only.
class LastValueObject : public CVUBufferObject
{
public:
    bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override
    {
        uploaded = static_cast<const CounterAsset*>(asset.Get())->Get();
        ++uploads;
        SetStatus(VU_GPU_OBJECT_STATUS_LOADED);
        return true;
    }
    void Unload() override {}
    void Use() const override {}
    void Generate() override { SetStatus(VU_GPU_OBJECT_STATUS_HANDLE); }
    void Free() override { SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE); }
    void InvalidateHandle() override { SetStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE); }

    int uploaded = -1;
    int uploads = 0;
};

CVUSharedPtr<IVUGPUObject> CounterAsset::CreateGPUObject() const
{
    return CVUSharedPtr<IVUGPUObject>(new LastValueObject());
}
}  // namespace

TEST(HardwareAssetConcurrency, AChangeDuringAnUploadIsNeverLost)
{
    CVUTestEngine engine;
    engine.RunFrame();
    CVUSharedPtr<CounterAsset> asset(new CounterAsset());
    ASSERT_TRUE(engine.GetFramework()->GetAssetManager()->AddAsset(asset));
    LastValueObject* object = static_cast<LastValueObject*>(asset->GetGPUObject().Get());

    const int last = 20000;
    std::atomic<bool> done(false);
    std::thread writer([&]() {
        for (int i = 1; i <= last; ++i)
        {
            asset->Set(i);
        }
        done.store(true);
    });
    while (!done.load())
    {
        engine.RunFrame();
    }
    writer.join();
    engine.RunFrame();
    EXPECT_EQ(last, object->uploaded);
    EXPECT_FALSE(asset->IsLoadPending());
    // Coalesced: far fewer uploads than changes.
    EXPECT_LE(object->uploads, last);
}
