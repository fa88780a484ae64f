// Pixel read-back of a 750 x 1334 offscreen target on the real headless GL
// (Mesa llvmpipe), the size of a phone screenshot, against a memcpy of the
// same byte count between two buffers kept for the run. Without a GL context
// the read-back benchmarks are skipped.
//
// The screenshot command's work (read-back and PNG encode of a made-up phone
// screen: gradient, cards, lines of "text") against the same read-back followed
// by libpng's own encode of those pixels, written straight into a vector, with
// the same settings (zlib level 1, no row filter) and with libpng's defaults.

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/VuBitmap.h"
#include "graphics/VuBitmapUtilities.h"
#include "renderer/VuGL.h"
#include "renderer/VuGPUExportUtilities.h"
#include "renderer/VuGPUObject.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "support/VuTestEngine.h"
#include "support/VuTestGLContext.h"

namespace
{
// Every figure here is about one image of 750 x 1334 x 4 = 4,002,000 bytes. The plain read-back
// and the memcpy run on their own. The encoder benchmarks share one path: ScreenSource::Start
// builds an engine and target, puts the made-up screen in the target's texture and verifies it,
// then Screenshot times a read-back plus the encode step handed to it. Those benchmarks differ
// just in that step, so their times can be compared directly. Engine frames have to run before the
// framebuffer is looked at, and all setup stays ahead of the timed loop.
const int WIDTH = 750;
const int HEIGHT = 1334;

void ReadPixelsOfAScreenshot(benchmark::State& state)
{
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    // SkipWithError marks the run but does not leave the function, hence the return.
    if (context == nullptr || !context->IsValid())
    {
        state.SkipWithError("no headless GL context (llvmpipe) could be made");
        return;
    }
    CVUTestEngine engine(true, CVUTestEngine::VU_BACK_END_GL);
    // Declared after the engine, so it is destroyed first, while the engine still exists.
    std::unique_ptr<CVUOffscreenRenderTarget> target(
        CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, WIDTH, HEIGHT));
    // Up to four frames give the framebuffer the chance to load. RunFrame returning false ends the
    // loop early, and the check below decides the outcome either way.
    for (int frame = 0; frame < 4 && engine.RunFrame(); ++frame)
    {
    }
    if (!target->GetFramebuffer() || !target->GetFramebuffer()->IsUsable())
    {
        state.SkipWithError("the offscreen framebuffer did not load");
        return;
    }
    for (auto _ : state)
    {
        // The bitmap is released inside the iteration, so that cost is part of the measured time.
        std::unique_ptr<CVUBitmap> bitmap(CVUGPUExportUtilities::ReadPixels(*target));
        if (!bitmap)
        {
            state.SkipWithError("the read-back failed");
            break;
        }
        benchmark::DoNotOptimize(bitmap->GetPixels());
    }
    // iterations() comes first and is 64 bits wide, so the whole product is. In 32-bit int it
    // would overflow after 536 iterations.
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * 4);
}
BENCHMARK(ReadPixelsOfAScreenshot)->Unit(benchmark::kMillisecond);

void MemcpyOfAScreenshot(benchmark::State& state)
{
    // Both vectors are written when constructed, so the loop copies between memory already touched
    // and allocates nothing.
    std::vector<unsigned char> from(static_cast<size_t>(WIDTH) * HEIGHT * 4, 0x5A);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * WIDTH * HEIGHT * 4);
}
BENCHMARK(MemcpyOfAScreenshot)->Unit(benchmark::kMillisecond);

// A phone screen, R, G, B, A: a vertical gradient behind white cards with a
// coloured icon and dark lines of noisy "glyphs" each.
std::vector<unsigned char> MadeUpScreen()
{
    std::vector<unsigned char> pixels(static_cast<size_t>(WIDTH) * HEIGHT * 4);
    // The fixed seed gives the same picture on each call, which keeps PNG sizes comparable between
    // encoders and runs.
    unsigned int seed = 12345;
    for (int y = 0; y < HEIGHT; ++y)
    {
        for (int x = 0; x < WIDTH; ++x)
        {
            unsigned char* p = &pixels[(static_cast<size_t>(y) * WIDTH + x) * 4];
            // Red goes from 40 at y = 0 to 159 at y = 1333, and blue, the highest channel, ends at
            // 249, so none wraps past 255.
            p[0] = static_cast<unsigned char>(40 + y * 120 / HEIGHT);
            p[1] = static_cast<unsigned char>(80 + y * 100 / HEIGHT);
            p[2] = static_cast<unsigned char>(160 + y * 90 / HEIGHT);
            p[3] = 255;
            // Cards repeat every 160 rows: 140 of card, then a gap of 20. Above the first card the
            // remainder is negative (y = 39 gives -1) and would pass card < 140, so y >= 40 is
            // tested too.
            const int card = (y - 40) % 160;
            if (y >= 40 && card < 140 && x >= 24 && x < WIDTH - 24)
            {
                p[0] = p[1] = p[2] = 250;
                if (card >= 20 && card < 100 && x >= 40 && x < 120)
                {
                    // Icon rows of card k are y = 160k + 60 to 160k + 139, so y / 160 is k over
                    // the whole icon and each icon has one colour. The last full card, k = 7, gets
                    // 210.
                    p[0] = static_cast<unsigned char>(30 * (y / 160));
                    p[1] = 150;
                    p[2] = 90;
                }
                // Text lines start every 36 rows and are 20 high: card rows 24-43, 60-79 and
                // 96-115. Rows 116-119 give 20 to 23 and stay blank.
                const int line = (card - 24) % 36;
                if (x >= 140 && x < WIDTH - 60 && card >= 24 && card < 120 && line < 20)
                {
                    // Unsigned arithmetic wraps by definition, so the sequence is the same on
                    // every platform. About one text pixel in three turns into a dark grey of 0 to
                    // 127.
                    seed = seed * 1103515245u + 12345u;
                    if ((seed >> 16) % 3 == 0)
                        p[0] = p[1] = p[2] = static_cast<unsigned char>((seed >> 8) & 0x7F);
                }
            }
        }
    }
    return pixels;
}

typedef void(GL_APIENTRY* AttachmentProc)(GLenum, GLenum, GLenum, GLint*);

// The offscreen target with the made-up screen in its colour texture, or null
// with the benchmark skipped.
struct ScreenSource
{
    // Members are destroyed in reverse order, so the target goes before the engine; keep this
    // order.
    std::unique_ptr<CVUTestEngine> engine;
    std::unique_ptr<CVUOffscreenRenderTarget> target;

    // On false the run is already marked as skipped, and the caller must not enter its timing
    // loop.
    bool Start(benchmark::State& state)
    {
        CVUTestGLContext* context = CVUTestGLContext::Shared();
        if (context == nullptr || !context->IsValid())
        {
            state.SkipWithError("no headless GL context (llvmpipe) could be made");
            return false;
        }
        engine.reset(new CVUTestEngine(true, CVUTestEngine::VU_BACK_END_GL));
        target.reset(CVURenderTarget::CreateOffscreenTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, WIDTH, HEIGHT));
        for (int frame = 0; frame < 4 && engine->RunFrame(); ++frame)
        {
        }
        if (!target->GetFramebuffer() || !target->GetFramebuffer()->IsUsable())
        {
            state.SkipWithError("the offscreen framebuffer did not load");
            return false;
        }
        const AttachmentProc attachment =
            reinterpret_cast<AttachmentProc>(eglGetProcAddress("glGetFramebufferAttachmentParameteriv"));
        // The query below asks about the framebuffer currently bound, so the target's own is put
        // in use first.
        target->GetFramebuffer()->Use();
        // Stays 0 if the entry point is missing, so one check covers that and an absent
        // attachment.
        GLint texture = 0;
        if (attachment != nullptr)
            attachment(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &texture);
        if (texture == 0)
        {
            state.SkipWithError("the offscreen target has no colour texture");
            return false;
        }
        const std::vector<unsigned char> screen = MadeUpScreen();
        VuGLBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        // This replaces texels in existing storage and allocates none. A row is 3,000 bytes, a
        // multiple of 8, so no unpack alignment adds padding. GL takes the first row as the bottom
        // one.
        VuGLTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
        // An exact match also proves that the read-back yields R, G, B, A with the bottom row
        // first, which LibpngEncode relies on.
        std::unique_ptr<CVUBitmap> check(CVUGPUExportUtilities::ReadPixels(*target));
        if (!check || std::memcmp(check->GetPixels(), screen.data(), screen.size()) != 0)
        {
            state.SkipWithError("the made-up screen did not reach the target");
            return false;
        }
        return true;
    }
};

// Reads the made-up screen back and encodes it with the given step, every
// iteration; the PNG's size is reported.
template <typename Encode>
void Screenshot(benchmark::State& state, Encode encode)
{
    ScreenSource source;
    if (!source.Start(state))
        return;
    size_t bytes = 0;
    for (auto _ : state)
    {
        std::unique_ptr<CVUBitmap> bitmap(CVUGPUExportUtilities::ReadPixels(*source.target));
        // A new vector each iteration, so its growth counts against every encoder alike.
        std::vector<VU_UINT8> png;
        // The null test comes first, so encode is not called without a bitmap.
        if (!bitmap || !encode(bitmap.get(), &png))
        {
            state.SkipWithError("the screenshot failed");
            break;
        }
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}

void ScreenshotOfTheEngine(benchmark::State& state)
{
    Screenshot(state, [](CVUBitmap* bitmap, std::vector<VU_UINT8>* png) {
        return CVUBitmapUtilities::ScreenshotToPNG(bitmap, png);
    });
}
BENCHMARK(ScreenshotOfTheEngine)->Unit(benchmark::kMillisecond);

// The general path: swap, flip, then BitmapToPNG with libpng's defaults.
void ScreenshotSwappedFlippedDefaultPNG(benchmark::State& state)
{
    // A failing step stops the chain. The bitmap is read anew each iteration, so no swap or flip
    // carries over to the next.
    Screenshot(state, [](CVUBitmap* bitmap, std::vector<VU_UINT8>* png) {
        return CVUBitmapUtilities::RGB2BGR(bitmap) &&
               CVUBitmapUtilities::Reorient(bitmap, CVUBitmapUtilities::FLIP_VERTICAL) &&
               CVUBitmapUtilities::BitmapToPNG(bitmap, png);
    });
}
BENCHMARK(ScreenshotSwappedFlippedDefaultPNG)->Unit(benchmark::kMillisecond);

// libpng calls this for each chunk of output; the io pointer is the vector given to
// png_set_write_fn.
void AppendTo(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<VU_UINT8>* out = static_cast<std::vector<VU_UINT8>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// With a null flush callback libpng would use its own, which takes the io pointer for a FILE*.
void FlushNothing(png_structp) {}

// libpng's encode of RGBA rows given bottom row first, into the vector.
bool LibpngEncode(const unsigned char* pixels, std::vector<VU_UINT8>* out, bool fast)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // info is null if either creation failed, and the destroy call accepts a null png.
    if (info == nullptr)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Built before setjmp and unchanged after it, so it is still valid after a jump back and is
    // freed on both returns.
    std::vector<png_bytep> rows(HEIGHT);
    // Row pointers turn the image without copying: rows[0] is at byte 1333 x 3,000 = 3,999,000,
    // the last row in memory.
    for (int y = 0; y < HEIGHT; ++y)
        rows[y] = const_cast<png_bytep>(pixels) + static_cast<size_t>(HEIGHT - 1 - y) * WIDTH * 4;
    // A libpng error jumps back here with a non-zero value. Both structs are freed, and out may
    // already hold part of a PNG.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendTo, FlushNothing);
    if (fast)
    {
        // Level and filter have to be set before png_write_info and the rows.
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    }
    png_set_IHDR(png, info, WIDTH, HEIGHT, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void ScreenshotOfLibpng(benchmark::State& state, bool fast)
{
    // The pixels go in as read, with no swap or flip pass, since the row pointers do the turning.
    Screenshot(state, [fast](CVUBitmap* bitmap, std::vector<VU_UINT8>* png) {
        return LibpngEncode(reinterpret_cast<const unsigned char*>(bitmap->GetPixels()), png, fast);
    });
}

void ScreenshotOfLibpngLevel1NoFilter(benchmark::State& state) { ScreenshotOfLibpng(state, true); }
BENCHMARK(ScreenshotOfLibpngLevel1NoFilter)->Unit(benchmark::kMillisecond);

void ScreenshotOfLibpngDefaults(benchmark::State& state) { ScreenshotOfLibpng(state, false); }
BENCHMARK(ScreenshotOfLibpngDefaults)->Unit(benchmark::kMillisecond);
}  // namespace
