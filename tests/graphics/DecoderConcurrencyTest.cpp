// One decoder object per format serves several threads at once: decodes keep all their
// state per call (libpng and libjpeg error traps included) and the default parameter
// blocks are made once. Also built and run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "DecoderTestSupport.h"
#include "asset/VuImageDecoderGIF.h"
#include "asset/VuImageDecoderJPG.h"
#include "asset/VuImageDecoderPNG.h"
#include "asset/VuImageDecoderTGA.h"
#include "asset/VuImageDecoderWEBP.h"

namespace
{

TEST(DecoderConcurrency, SharedDecodersGiveEveryThreadTheSameResult)
{
    Bytes rgba;
    for (int i = 0; i < 16 * 16; ++i)
        rgba.insert(rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), 7, 200});
    GifFrameSpec frame;
    frame.width = 4;
    frame.height = 4;
    frame.minCodeSize = 2;
    frame.indices = Bytes({0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0});
    Bytes tga = TgaHeader(2, 2, 2, 24);
    tga.insert(tga.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});

    struct Job
    {
        std::unique_ptr<CVUImageDecoder> decoder;
        Bytes good;
        Bytes broken; // fails inside the library (or the reader)
    };
    std::vector<Job> jobs;
    jobs.push_back({std::unique_ptr<CVUImageDecoder>(new CVUImageDecoderPNG()), RgbaPng(16, 16, rgba), Bytes()});
    jobs.push_back({std::unique_ptr<CVUImageDecoder>(new CVUImageDecoderJPG()), EncodeJpeg(16, 16, 4, rgba), Bytes()});
    jobs.push_back({std::unique_ptr<CVUImageDecoder>(new CVUImageDecoderWEBP()),
                    EncodeWebPLosslessRgba(16, 16, rgba), Bytes()});
    jobs.push_back({std::unique_ptr<CVUImageDecoder>(new CVUImageDecoderGIF()),
                    EncodeGif(4, 4, {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF}, {frame}), Bytes()});
    jobs.push_back({std::unique_ptr<CVUImageDecoder>(new CVUImageDecoderTGA()), tga, Bytes()});
    for (Job& job : jobs)
        job.broken = Bytes(job.good.begin(), job.good.begin() + static_cast<long>(job.good.size() * 2 / 3));

    // The reference result of each decoder, on this thread.
    std::vector<std::vector<uint32_t>> reference;
    for (Job& job : jobs)
    {
        std::unique_ptr<CVUBitmap> bitmap(
            job.decoder->Decode(job.good.data(), static_cast<VU_UINT32>(job.good.size())));
        ASSERT_TRUE(bitmap);
        reference.emplace_back(bitmap->GetPixels(), bitmap->GetPixels() + bitmap->GetWidth() * bitmap->GetHeight());
    }

    StderrCapture quiet; // the broken images log
    std::atomic<int> mismatches(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 10; ++round)
                for (size_t j = 0; j < jobs.size(); ++j)
                {
                    Job& job = jobs[(j + static_cast<size_t>(t)) % jobs.size()];
                    const std::vector<uint32_t>& expected = reference[(j + static_cast<size_t>(t)) % jobs.size()];
                    std::unique_ptr<CVUBitmap> bitmap(
                        job.decoder->Decode(job.good.data(), static_cast<VU_UINT32>(job.good.size())));
                    if (!bitmap ||
                        std::vector<uint32_t>(bitmap->GetPixels(),
                                              bitmap->GetPixels() + bitmap->GetWidth() * bitmap->GetHeight()) !=
                            expected)
                        ++mismatches;
                    // A broken image fails on this thread only; it never disturbs the others.
                    delete job.decoder->Decode(job.broken.data(), static_cast<VU_UINT32>(job.broken.size()));
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    quiet.Finish();
    EXPECT_EQ(0, mismatches.load());
}

} // namespace
