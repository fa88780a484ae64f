// 100 BIF containers decoded as jobs on the six load threads against a
// synchronous loop over the same files.
#include <benchmark/benchmark.h>

#include <thread>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "asset/VuAssetBif.h"
#include "asset/VuAssetDecoderBif.h"
#include "asset/VuAssetLoader.h"
#include "event/VuEventDispatcher.h"
#include "thread/VuThread.h"

namespace
{
// Compares asynchronous and synchronous decoding of identical container files written to a
// temporary directory. Containers builds the bytes once in memory and writes them out under
// different names, and both benchmarks share that one set through Files(). The asynchronous run
// queues the whole set, then pumps this thread's event dispatcher until no job is left, while the
// synchronous run loads the paths one after another. Writing the files happens before either timed
// loop starts.
const int CONTAINERS = 100;
const int IMAGES = 200;
const int IMAGE_BYTES = 1024;

// Appends the value as four bytes, lowest first, whatever the host's byte order: 1000 (0x3E8)
// becomes E8 03 00 00.
void Put(std::string& bytes, unsigned int value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

struct Containers
{
    Containers()
    {
        char pattern[] = "/tmp/vubifbenchXXXXXX";
        dir = mkdtemp(pattern);
        // The literal is split after \x89 because a hex escape takes in every hex digit that
        // follows, and the B of BIF is one.
        std::string bytes("\x89" "BIF\r\n\x1a\n", 8);
        Put(bytes, 0);
        Put(bytes, IMAGES);
        Put(bytes, 1000);
        // The signature and three words fill 20 bytes; zeros pad the header to 64, where the index
        // starts.
        bytes.resize(64, '\0');
        // The index has one entry more than there are images, at 8 bytes each, so the image data
        // starts at 64 + 8 * 201 = 1672.
        const unsigned int first = 64 + 8 * (IMAGES + 1);
        // The extra last entry carries the end marker and the offset just past the data, 1672 +
        // 200 * 1024 = 206472, so the last image's end can be found like the others'.
        for (unsigned int i = 0; i <= IMAGES; ++i)
        {
            Put(bytes, i == IMAGES ? 0xFFFFFFFFu : i);
            Put(bytes, first + i * IMAGE_BYTES);
        }
        bytes.append(static_cast<size_t>(IMAGES) * IMAGE_BYTES, 'i');
        for (int c = 0; c < CONTAINERS; ++c)
        {
            const std::string path = dir + "/c" + std::to_string(c) + ".bif";
            FILE* file = fopen(path.c_str(), "wb");
            if (file != nullptr)
            {
                fwrite(bytes.data(), 1, bytes.size(), file);
                fclose(file);
            }
            paths.push_back(path.c_str());
        }
    }
    ~Containers()
    {
        const std::string command = "rm -rf '" + dir + "'";
        if (system(command.c_str()) != 0)
        {
        }
    }
    std::string dir;
    std::vector<CVUString> paths;
};

Containers& Files()
{
    static Containers containers;
    return containers;
}

class Counter : public CVUAssetLoader::DecodeListener
{
public:
    void OnDecodeComplete(int, CVUSharedPtr<CVUAsset> asset, int, void*) override
    {
        // A null asset is left out, so a failed decode shows up as a shortfall in the check after
        // the loop.
        if (asset)
            ++decoded;
    }
    int decoded = 0;
};

void BM_LoadAsyncOnLoadThreads(benchmark::State& state)
{
    Containers& files = Files();
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
    {
        // This inner block destroys the loader before the thread's dispatcher is removed below.
        CVUAssetLoader loader;
        loader.AddDecoder(new CVUAssetDecoderBif());
        Counter counter;
        for (auto _ : state)
        {
            for (const CVUString& path : files.paths)
                loader.LoadAsyncFromPath(CVUAssetBif::GetClassTypeInfo(), path, nullptr, &counter, nullptr);
            // A frame loop's wait: the processor goes to the load threads while no
            // completion is queued (on one core a spinning loop would starve them).
            while (loader.GetAsyncJobsCount() > 0)
                if (!dispatcher->ProcessAllEvents())
                    std::this_thread::yield();
        }
        state.SetItemsProcessed(state.iterations() * CONTAINERS);
        // The counter lives across iterations, so it is compared with the total and not with a
        // single round's 100.
        if (counter.decoded != state.iterations() * CONTAINERS)
            state.SkipWithError("a container failed to decode");
    }
    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
}
// Wall time is what counts here, since the decoding runs on other threads and this thread's
// processor time would miss it.
BENCHMARK(BM_LoadAsyncOnLoadThreads)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_LoadSynchronously(benchmark::State& state)
{
    Containers& files = Files();
    CVUAssetLoader loader;
    loader.AddDecoder(new CVUAssetDecoderBif());
    for (auto _ : state)
    {
        for (const CVUString& path : files.paths)
            benchmark::DoNotOptimize(loader.LoadFromPath(CVUAssetBif::GetClassTypeInfo(), path, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * CONTAINERS);
}
BENCHMARK(BM_LoadSynchronously)->UseRealTime()->Unit(benchmark::kMillisecond);
}  // namespace
