/*
 * Puts the asset registry and the asynchronous loader under load from several threads at once. Two
 * tests add, rename, look up and remove assets while another thread keeps running cache strategies
 * over the registry; the other two queue decode jobs, abort some of them and count what reaches
 * the listeners. A loader's completions arrive when its own thread calls Process on the
 * dispatcher, so these tests keep calling it until the job count is zero. Counters shared between
 * running threads are atomic; plain ones belong to one thread and are read there or after it has
 * been joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "AssetTestSupport.h"
#include "asset/VuAsset.h"
#include "asset/VuAssetBif.h"
#include "asset/VuAssetCacheStrategy.h"
#include "asset/VuAssetDecoderBif.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "support/VuTestLogCapture.h"
#include "support/VuTestThreads.h"

// Deleting the loader with jobs still queued disconnects a handler from every
// signal it is connected to while holding their locks at once, which can exceed
// the 64 locks that ThreadSanitizer's deadlock detector tracks per thread (its
// internal check then fails). Races are still detected; a deadlock shows as the
// test's time-out.
extern "C" const char* __tsan_default_options()
{
    return "detect_deadlocks=0";
}

namespace
{
// A kind of its own, so that the traverser's RemoveAssetsOfType for CVUAssetBif goes through the
// registry without taking out assets that the workers are about to look up.
class WorkerAsset : public CVUAsset
{
    VU_DECLARE_RTTI(WorkerAsset, CVUAsset, VU_RTTI_INSTANTIABLE)
};

// Reads only what the registry itself guards.
class CountingStrategy : public CVUAssetCacheStrategy
{
public:
    void Execute(std::vector<CVUSharedPtr<CVUAsset> >& assets) const override
    {
        // Starts below the first ID. The list must be strictly ascending: with IDs 3, 7, 7 the
        // last comparison, 7 < 7, would fail, so a duplicate shows as well as a wrong order.
        VU_UID previous = -1;
        for (size_t i = 0; i < assets.size(); ++i)
        {
            EXPECT_LT(previous, assets[i]->GetID());
            previous = assets[i]->GetID();
        }
        visits.fetch_add(static_cast<int>(assets.size()));
    }
    mutable std::atomic<int> visits{0};
};

// Reads every asset's name, as a traversal that reports assets does.
class NameReadingStrategy : public CVUAssetCacheStrategy
{
public:
    void Execute(std::vector<CVUSharedPtr<CVUAsset> >& assets) const override
    {
        for (size_t i = 0; i < assets.size(); ++i)
        {
            // Copying the characters makes this a real read of the name, so a SetName on another
            // thread that was not kept apart from it would be a data race.
            const std::string name(assets[i]->GetName().GetData());
            letters.fetch_add(static_cast<int>(name.size()));
        }
    }
    mutable std::atomic<int> letters{0};
};

class CountingListener : public CVUAssetLoader::DecodeListener
{
public:
    // A job that failed to decode still counts as a call, but without an asset; equal counters
    // therefore mean that each delivered job was decoded.
    void OnDecodeComplete(int, CVUSharedPtr<CVUAsset> asset, int, void*) override
    {
        ++calls;
        if (asset)
            ++decoded;
    }
    int calls = 0;
    int decoded = 0;
};
}  // namespace

VU_DEFINE_RTTI(WorkerAsset);

TEST(AssetConcurrency, RegistryUnderEightThreadsWhileAnotherTraverses)
{
    FrameworkScope framework;
    CVUAssetManager* manager = framework->GetAssetManager();
    CountingStrategy strategy;
    manager->AddCacheStrategy(&strategy);
    std::atomic<bool> stop(false);
    std::atomic<int> found(0);

    std::thread traverser([&] {
        while (!stop.load())
        {
            manager->GetAssets();
            manager->ExecuteCacheStrategies();
            manager->RemoveAssetsOfType(CVUAssetBif::GetClassTypeInfo());
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t)
    {
        // The thread number is captured by value because the loop changes t while the threads run;
        // found is one counter shared by all eight.
        workers.emplace_back([manager, t, &found] {
            // Local to the thread, so its references drop when the thread ends. The registry must
            // not keep an asset alive itself, or the final emptiness check would fail.
            std::vector<CVUSharedPtr<CVUAsset> > kept;
            for (int i = 0; i < 300; ++i)
            {
                // Thread and turn make the name unique, as in "w3-17", so a look-up can find no
                // other worker's asset.
                const std::string stem = "w" + std::to_string(t) + "-" + std::to_string(i);
                CVUSharedPtr<CVUAsset> asset(new WorkerAsset());
                asset->SetName(stem.c_str());
                asset->SetPath(("/assets/" + stem).c_str(), CVUAsset::PATH_TYPE_FILE);
                EXPECT_TRUE(manager->AddAsset(asset));
                asset->SetName((stem + "-renamed").c_str());
                if (manager->GetAsset((stem + "-renamed").c_str()).Get() == asset.Get())
                    ++found;
                // The rename must move the index entry at once: the old name finds nothing, while
                // the path, which did not change, still leads to the asset.
                EXPECT_FALSE(manager->GetAsset(stem.c_str()));
                EXPECT_EQ(asset.Get(), manager->GetAssetFromPath(("/assets/" + stem).c_str()).Get());
                // Each of the three endings gets 100 of the 300 turns. The traverser may hold the
                // last reference to an asset just dropped here, so an asset can also die on that
                // thread.
                if (i % 3 == 0)
                    manager->RemoveAsset(asset);
                else if (i % 3 == 1)
                    kept.push_back(asset);  // the rest simply die while registered
            }
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    // The workers go first so that traversal covers all their work. The traverser must be joined
    // before the registry is checked, since its own lists may still hold assets.
    stop.store(true);
    traverser.join();
    // The strategy is registered by address and lives on this stack, so it has to be taken out
    // before the test returns.
    manager->RemoveCacheStrategy(&strategy);

    EXPECT_EQ(8 * 300, found.load());
    EXPECT_TRUE(manager->GetAssets().empty());  // the kept assets died with their threads
}

TEST(AssetConcurrency, RenamingRegisteredAssetsWhileATraversalReadsTheirNames)
{
    FrameworkScope framework;
    CVUAssetManager* manager = framework->GetAssetManager();
    NameReadingStrategy strategy;
    manager->AddCacheStrategy(&strategy);
    std::vector<CVUSharedPtr<CVUAsset> > assets;
    for (int i = 0; i < 4; ++i)
    {
        CVUSharedPtr<CVUAsset> asset(new WorkerAsset());
        asset->SetName(("named-" + std::to_string(i)).c_str());
        ASSERT_TRUE(manager->AddAsset(asset));
        assets.push_back(asset);
    }
    // Holds the renamer back until one traversal is done. Without it, all 200 rounds could be over
    // before the first read; with it, the first pass sees four names of seven letters, "named-0"
    // to "named-3", so letters reaches at least 28.
    std::atomic<bool> started(false);
    std::atomic<bool> stop(false);
    std::thread traverser([&] {
        while (!stop.load())
        {
            manager->ExecuteCacheStrategies();
            started.store(true);
        }
    });
    std::thread renamer([&] {
        while (!started.load())
            std::this_thread::yield();
        for (int round = 0; round < 200; ++round)
        {
            for (size_t i = 0; i < assets.size(); ++i)
                assets[i]->SetName(("renamed-" + std::to_string(i) + "-" + std::to_string(round)).c_str());
        }
    });
    renamer.join();
    stop.store(true);
    traverser.join();
    manager->RemoveCacheStrategy(&strategy);

    EXPECT_GT(strategy.letters.load(), 0);
    for (size_t i = 0; i < assets.size(); ++i)
    {
        // Rounds run from 0 to 199, so asset 2 must end as "renamed-2-199" and be found under that
        // name alone.
        const std::string last = "renamed-" + std::to_string(i) + "-199";
        EXPECT_EQ(assets[i].Get(), manager->GetAsset(last.c_str()).Get());
        EXPECT_FALSE(manager->GetAsset(("named-" + std::to_string(i)).c_str()));
    }
}

TEST(AssetConcurrency, JobsStartAbortAndCompleteAcrossThreads)
{
    DispatcherScope dispatcher;
    AssetsFolder folder;
    const std::string container = MakeBif({0, 5, 10}, 1000, {"one", "two", "three"});
    const std::string path = folder.File("t.bif", container);
    CountingListener listener;
    CVUAssetLoader* loader = new CVUAssetLoader();
    loader->AddDecoder(new CVUAssetDecoderBif());
    int aborted = 0;
    for (int i = 0; i < 60; ++i)
    {
        const int id = i % 2 == 0
                           ? loader->LoadAsyncFromPath(path.c_str(), nullptr, &listener, nullptr)
                           : loader->LoadAsync(CVUAsset::GetClassTypeInfo(),
                                               reinterpret_cast<const unsigned char*>(container.data()),
                                               static_cast<unsigned int>(container.size()), nullptr, &listener,
                                               nullptr);
        ASSERT_EQ(i, id);
        // Jobs 0, 3, up to 57 are aborted, 20 in all, which leaves 40 completions. The abort comes
        // before this thread's next Process, so even a job already decoded cannot have reached the
        // listener yet.
        if (i % 3 == 0)
        {
            loader->AbortAsyncLoad(id);
            ++aborted;
        }
        if (i % 10 == 0)
            dispatcher.Process();
    }
    EXPECT_TRUE(WaitUntil(
        [&] {
            dispatcher.Process();
            return loader->GetAsyncJobsCount() == 0;
        },
        20000));
    EXPECT_EQ(60 - aborted, listener.calls);
    EXPECT_EQ(listener.calls, listener.decoded);

    // Jobs still pending when the loader goes are released with it.
    for (int i = 0; i < 12; ++i)
        loader->LoadAsyncFromPath(path.c_str(), nullptr, &listener, nullptr);
    delete loader;
    // Runs whatever the deleted loader's jobs left in the dispatcher; none of it may reach the
    // listener.
    dispatcher.Process();
    EXPECT_EQ(60 - aborted, listener.calls);
}

// Loaders on several threads at once, each with its jobs on several load threads:
// every job not aborted completes exactly once, on its loader's thread, with its
// container; an aborted one (most still queued when aborted) never reaches its
// listener; and no completion is lost on the way (every loader's jobs all end).
TEST(AssetConcurrency, EveryJobOfLoadersOnSeveralThreadsCompletesOnceOnItsThread)
{
    AssetsFolder folder;
    const std::string container = MakeBif({0, 5, 10}, 1000, {"one", "two", "three"});
    const std::string path = folder.File("t.bif", container);
    enum
    {
        THREADS = 4,
        JOBS = 150
    };
    // One record per loader thread. Only that thread writes it and the main thread reads it after
    // the join, so it needs no lock.
    class Record : public CVUAssetLoader::DecodeListener
    {
    public:
        void OnDecodeComplete(int jobId, CVUSharedPtr<CVUAsset> asset, int, void*) override
        {
            // An ID such as -1 or 150 would index outside the vector, so it is only counted.
            if (jobId < 0 || jobId >= JOBS)
            {
                ++stray;
                return;
            }
            // A count rather than a flag, so that a job delivered twice shows as 2.
            ++completions[static_cast<size_t>(jobId)];
            if (!asset)
                ++failed;
            if (!(CVUThread::GetCurrentThreadId() == thread))
                ++elsewhere;
        }
        std::vector<int> completions = std::vector<int>(JOBS, 0);
        std::vector<bool> aborted = std::vector<bool>(JOBS, false);
        int stray = 0;
        int failed = 0;
        int elsewhere = 0;
        // Stays false when a thread returns early on a wrong job ID or its wait times out, and the
        // check after the join then fails.
        bool ended = false;
        CVUThreadHandle thread;
    };
    // Given its full size before the threads start: growing it later would move the records they
    // refer to.
    std::vector<Record> records(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            // Declared before the loader, so it is destroyed after it.
            DispatcherScope dispatcher;
            Record& record = records[static_cast<size_t>(t)];
            // Set before the first job is started, because the callback compares against it.
            record.thread = CVUThread::GetCurrentThreadId();
            CVUAssetLoader loader;
            loader.AddDecoder(new CVUAssetDecoderBif());
            for (int i = 0; i < JOBS; ++i)
            {
                const int id = i % 2 == 0
                                   ? loader.LoadAsyncFromPath(path.c_str(), nullptr, &record, nullptr)
                                   : loader.LoadAsync(CVUAsset::GetClassTypeInfo(),
                                                      reinterpret_cast<const unsigned char*>(container.data()),
                                                      static_cast<unsigned int>(container.size()), nullptr, &record,
                                                      nullptr);
                if (id != i)
                    return; // not ended
                // Every fifth job is aborted, 30 of 150, so 120 must complete. As above, no
                // Process comes between a job's start and its abort.
                if (i % 5 == 0)
                {
                    loader.AbortAsyncLoad(id);
                    record.aborted[static_cast<size_t>(i)] = true;
                }
                if (i % 25 == 0)
                    dispatcher.Process();
            }
            record.ended = WaitUntil(
                [&] {
                    dispatcher.Process();
                    return loader.GetAsyncJobsCount() == 0;
                },
                30000);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < THREADS; ++t)
    {
        const Record& record = records[static_cast<size_t>(t)];
        EXPECT_TRUE(record.ended) << "loader " << t;
        EXPECT_EQ(0, record.stray) << "loader " << t;
        EXPECT_EQ(0, record.failed) << "loader " << t;
        EXPECT_EQ(0, record.elsewhere) << "loader " << t;
        for (int i = 0; i < JOBS; ++i)
            EXPECT_EQ(record.aborted[static_cast<size_t>(i)] ? 0 : 1, record.completions[static_cast<size_t>(i)])
                << "loader " << t << " job " << i;
    }
}
