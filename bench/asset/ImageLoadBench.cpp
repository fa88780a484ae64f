// 100 PNG decodes of 256 x 256 through LoadAsync on the load threads against
// a synchronous loop in the same run.

#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetTexture.h"
#include "event/VuEventDispatcher.h"
#include "thread/VuThread.h"

namespace
{
// Times PNG decoding through the asset loader, either on its load threads or in a direct loop, as
// the benchmark argument selects. One picture is encoded in memory with libpng and written under
// many names, so that both modes read equal files. In the asynchronous mode completions arrive
// through the dispatcher registered for this thread, which must therefore be pumped until the
// counter reaches the number of requests.
const int IMAGES = 100;

// The write callback given to libpng, which passes pieces of the encoded stream and not picture
// rows. It appends each piece to the vector registered as the I/O pointer, so the order of calls
// gives the file's bytes.
void WriteRow(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output is a vector in memory, so there is nothing to flush.
void Flush(png_structp) {}

// One 256 x 256 RGBA picture with varied pixels, written IMAGES times.
std::vector<std::string> WritePictures(const std::string& dir)
{
    std::vector<unsigned char> encoded;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &encoded, &WriteRow, &Flush);
    png_set_IHDR(png, info, 256, 256, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<unsigned char> row(256 * 4);
    for (int y = 0; y < 256; ++y)
    {
        // Here x counts bytes, not pixels: a row has 1024 of them, four to a pixel. The cast keeps
        // the low eight bits; byte 10 of row 2 is 70 ^ 26 = 92.
        for (size_t x = 0; x < row.size(); ++x)
            row[x] = static_cast<unsigned char>((x * 7u) ^ (y * 13u));
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::vector<std::string> paths;
    for (int i = 0; i < IMAGES; ++i)
    {
        const std::string path = dir + "/picture" + std::to_string(i) + ".png";
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(encoded.data(), 1, encoded.size(), file);
        std::fclose(file);
        paths.push_back(path);
    }
    return paths;
}

class Counter : public CVUAssetLoader::DecodeListener
{
public:
    // Counts every completion, even one without an asset, so a failed decode cannot keep the wait
    // loop from ending.
    void OnDecodeComplete(int, CVUSharedPtr<CVUAsset>, int, void*) override { ++done; }
    int done = 0;
};

void PngDecodes(benchmark::State& state)
{
    char pattern[] = "/tmp/vubenchXXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::vector<std::string> paths = WritePictures(dir);
    CVUSharedPtr<CVUEventDispatcher> dispatcher(new CVUEventDispatcher());
    CVUEventDispatcher::SetDispatcher(CVUThread::GetCurrentThreadId(), dispatcher);
    CVUAssetLoader loader;
    loader.AddDecoder(new CVUAssetDecoderPNG());
    const bool async = state.range(0) != 0;
    const CVURuntimeTypeInfo& kind = CVUAssetTextureBase::GetClassTypeInfo();
    for (auto _ : state)
    {
        if (async)
        {
            // A new counter starts each round at zero. The loader is given its address, so it has
            // to stay alive until all the completions are in, which the wait below ensures.
            Counter counter;
            for (const std::string& path : paths)
                loader.LoadAsyncFromPath(kind, CVUString(path.c_str()), nullptr, &counter, nullptr);
            while (counter.done < IMAGES)
            {
                dispatcher->ProcessAllEvents();
                // The pause leaves the processor to the load threads, at the price of noticing a
                // completion 100 microseconds or more late.
                usleep(100);
            }
        }
        else
        {
            for (const std::string& path : paths)
                benchmark::DoNotOptimize(loader.LoadFromPath(kind, CVUString(path.c_str()), nullptr).Get());
        }
    }
    state.SetItemsProcessed(state.iterations() * IMAGES);
    CVUEventDispatcher::RemoveDispatcher(CVUThread::GetCurrentThreadId());
    const std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0)
    {
    }
}
// Argument 0 runs the synchronous loop and 1 the load threads. Real time makes the two comparable,
// as processor time on this thread would leave out the decoding done elsewhere.
BENCHMARK(PngDecodes)->ArgName("async")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
