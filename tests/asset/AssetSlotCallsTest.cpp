// Calls that an application makes from a decode listener of the asset loader,
// each row in a process of its own: the first of two jobs delivered together
// deletes the loader, aborts the second or starts another job.

#include <sched.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "asset/VuAsset.h"
#include "asset/VuAssetDecoder.h"
#include "asset/VuAssetLoader.h"
#include "support/VuTestOwnProcess.h"
#include "support/VuTestSlotCalls.h"
#include "support/VuTestThreads.h"

namespace asset_slot_calls
{
// Accepts every buffer; counts the decodes begun; makes nothing.
class CountingDecoder : public CVUAssetDecoder
{
public:
    explicit CountingDecoder(std::atomic<int>* begun) : CVUAssetDecoder(CVUAsset::GetClassTypeInfo()), m_pBegun(begun)
    {
    }
    bool IsFormatSupported(const unsigned char*, unsigned int) override { return true; }
    CVUSharedPtr<CVUAsset> DecodeAsset(const CVUString&, const CVUAssetLoadParams*) override { return nullptr; }
    CVUSharedPtr<CVUAsset> DecodeAsset(const unsigned char*, unsigned int, const CVUAssetLoadParams*) override
    {
        ++*m_pBegun;
        return nullptr;
    }
    bool DecodeAsset(const CVUSharedPtr<CVUAsset>&) override { return false; }

private:
    std::atomic<int>* m_pBegun;
};

// Records the completed jobs and runs an action from the first.
class ActingListener : public CVUAssetLoader::DecodeListener
{
public:
    void OnDecodeComplete(int jobId, CVUSharedPtr<CVUAsset>, int, void*) override
    {
        completed.push_back(jobId);
        if (completed.size() == 1 && action) action();
    }
    std::vector<int> completed;
    std::function<void()> action;
};

struct LoaderRow
{
    const char* name;
    // Run from the first completion.
    std::function<void(CVUAssetLoader*& loader, ActingListener& listener)> call;
    // The jobs reported, in order.
    std::vector<int> completed;
    // Whether the loader still exists at the end.
    bool lives;
};

std::ostream& operator<<(std::ostream& out, const LoaderRow& row) { return out << row.name; }

class AssetSlotCalls : public testing::TestWithParam<LoaderRow>
{
};

const unsigned char kBytes[] = {1, 2, 3, 4};

const LoaderRow kLoaderRows[] = {
    {"DeleteTheLoader",
     [](CVUAssetLoader*& loader, ActingListener&) {
         delete loader;
         loader = nullptr;
     },
     {0},
     false},
    {"AbortTheNextJobOfTheBatch", [](CVUAssetLoader*& loader, ActingListener&) { loader->AbortAsyncLoad(1); }, {0, 2},
     true},
    {"StartAnotherJob",
     [](CVUAssetLoader*& loader, ActingListener& listener) {
         EXPECT_EQ(3, loader->LoadAsync(CVUAsset::GetClassTypeInfo(), kBytes, sizeof(kBytes), nullptr, &listener,
                                        nullptr));
     },
     {0, 1, 2, 3},
     true},
};

TEST_P(AssetSlotCalls, TheCallTakesEffectAndNothingOfADeletedLoaderIsTouched)
{
    const LoaderRow& row = GetParam();
    VuRunInOwnProcess([&row] {
        // One load thread (this process's only processor): the jobs run in
        // turn, so the third one begun means the first two have finished and
        // wait together for the loader's thread.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        ASSERT_EQ(0, sched_getaffinity(0, sizeof(allowed), &allowed));
        int first = 0;
        while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(0, sched_setaffinity(0, sizeof(one), &one));

        DispatcherScope dispatcher;
        std::atomic<int> begun(0);
        ActingListener listener;
        CVUAssetLoader* loader = new CVUAssetLoader();
        loader->AddDecoder(new CountingDecoder(&begun));
        listener.action = [&] { row.call(loader, listener); };
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(i, loader->LoadAsync(CVUAsset::GetClassTypeInfo(), kBytes, sizeof(kBytes), nullptr, &listener,
                                           nullptr));
        ASSERT_TRUE(WaitUntil([&] { return begun.load() == 3; }));
        ASSERT_TRUE(WaitUntil([&] {
            dispatcher.Process();
            return loader == nullptr || loader->GetAsyncJobsCount() == 0;
        }));
        EXPECT_EQ(row.completed, listener.completed);
        EXPECT_EQ(row.lives, loader != nullptr);
        delete loader;
    });
}

INSTANTIATE_TEST_SUITE_P(Rows, AssetSlotCalls, testing::ValuesIn(kLoaderRows), VuSlotRowName());
}  // namespace asset_slot_calls
