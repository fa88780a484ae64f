// Image decoding: a 1024 x 1024 RGBA PNG through the engine's decoder against libpng's
// own read of the same bytes, and a 256 x 256 GIF of 4 frames (decoding the last frame
// composes all four).

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <png.h>

#include "asset/VuImageDecoderGIF.h"
#include "asset/VuImageDecoderPNG.h"
#include "graphics/VuBitmap.h"

namespace
{

// Builds both inputs in memory, so no image file is needed, and times whole decodes of them. Each
// input is made on first use, kept in a function-local static and handed out by reference. The PNG
// is written by libpng through a callback that appends to a vector, then read by the engine's
// decoder in one benchmark and by libpng, through a bounds-checked cursor, in the other. The GIF
// is assembled by hand from a palette, indexed frames and LZW data, and its benchmark checks one
// decoded pixel before timing starts.
typedef std::vector<unsigned char> Bytes;

// libpng hands over its output in pieces, so each call appends to the vector registered with
// png_set_write_fn.
void WriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A picture with smooth areas and some noise, as UI artwork tends to be.
const Bytes& Png1024()
{
    static const Bytes s_png = [] {
        const int n = 1024;
        Bytes rgba(static_cast<size_t>(n) * n * 4);
        unsigned state = 12345;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
            {
                // The fixed seed and unsigned wrap-around give the same noise on every run. The
                // state advances for every pixel, even where the noise goes unused.
                state = state * 1103515245u + 12345u;
                unsigned char* p = &rgba[(static_cast<size_t>(y) * n + x) * 4];
                p[0] = static_cast<unsigned char>(x / 4);
                p[1] = static_cast<unsigned char>(y / 4);
                // Bit 6 of x ^ y makes a checkerboard of 64-pixel squares: (64, 0) gives the flat
                // 200, while (64, 64) gives noise from 0 to 15.
                p[2] = static_cast<unsigned char>(((x ^ y) & 64) ? 200 : (state >> 24) & 15);
                p[3] = static_cast<unsigned char>((x + y) & 255);
            }
        Bytes out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, WriteToVector, nullptr);
        png_set_IHDR(png, info, n, n, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // The row pointers refer into rgba without copying, so rgba must stay alive and unresized
        // until png_write_image returns.
        std::vector<png_bytep> rows(n);
        for (int y = 0; y < n; ++y)
            rows[static_cast<size_t>(y)] = &rgba[static_cast<size_t>(y) * n * 4];
        png_write_image(png, rows.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return out;
    }();
    return s_png;
}

struct Cursor
{
    const unsigned char* data;
    size_t size;
    size_t at;
};

// Copies exactly count bytes or does not return: png_error jumps to the setjmp point of the
// caller, so the memcpy is not reached on short input.
void ReadFromCursor(png_structp png, png_bytep out, png_size_t count)
{
    Cursor* c = static_cast<Cursor*>(png_get_io_ptr(png));
    if (c->at + count > c->size)
        png_error(png, "short");
    memcpy(out, c->data + c->at, count);
    c->at += count;
}

void BM_PngDecodeEngine(benchmark::State& state)
{
    // Fetched before the loop so that building the PNG is not timed.
    const Bytes& png = Png1024();
    CVUImageDecoderPNG decoder;
    for (auto _ : state)
    {
        // The bitmap is freed at the end of each iteration, so its release is timed too, as is the
        // release of libpng's rows in the benchmark below.
        std::unique_ptr<CVUBitmap> bitmap(decoder.Decode(png.data(), static_cast<unsigned>(png.size())));
        benchmark::DoNotOptimize(bitmap.get());
        if (!bitmap)
            state.SkipWithError("decode failed");
    }
    // Counts decoded bytes, not compressed ones; both PNG benchmarks use the same figure, so their
    // rates compare directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_PngDecodeEngine)->Unit(benchmark::kMillisecond);

// libpng alone: png_read_png with the expand transform into libpng's own rows.
void BM_PngDecodeLibpng(benchmark::State& state)
{
    const Bytes& png = Png1024();
    for (auto _ : state)
    {
        Cursor cursor = {png.data(), png.size(), 0};
        png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(read);
        // Errors raised while reading, including the cursor's "short", land here. It is set again
        // for each read struct because the jump buffer belongs to that struct.
        if (setjmp(png_jmpbuf(read)))
        {
            png_destroy_read_struct(&read, &info, nullptr);
            state.SkipWithError("libpng failed");
            break;
        }
        png_set_read_fn(read, &cursor, ReadFromCursor);
        // The rows belong to info, so they must be used before png_destroy_read_struct frees them.
        png_read_png(read, info, PNG_TRANSFORM_EXPAND, nullptr);
        benchmark::DoNotOptimize(png_get_rows(read, info));
        png_destroy_read_struct(&read, &info, nullptr);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 1024 * 4);
}
BENCHMARK(BM_PngDecodeLibpng)->Unit(benchmark::kMillisecond);

// A plain LZW encoder (8-bit indices, clear code when the table is full).
Bytes Lzw(const Bytes& indices)
{
    Bytes out;
    unsigned bitBuffer = 0;
    int bitCount = 0;
    int codeSize = 9;
    // Packs codes low bit first. At most 7 bits are left over between calls, so a 12-bit code
    // needs 19 bits and fits the buffer.
    auto put = [&](int code) {
        bitBuffer |= static_cast<unsigned>(code) << bitCount;
        bitCount += codeSize;
        while (bitCount >= 8)
        {
            out.push_back(static_cast<unsigned char>(bitBuffer & 0xFF));
            bitBuffer >>= 8;
            bitCount -= 8;
        }
    };
    // Maps (code of the string so far, next index) to the code of the longer string. The indices
    // 5, 5, 5 become the codes 256, 5, 258, 257: 36 bits, or 5 bytes after the final flush.
    std::map<std::pair<int, int>, int> table;
    int next = 258;
    put(256);
    // Needs at least one index; empty input would read past the end.
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i)
    {
        const int k = indices[i];
        auto found = table.find(std::make_pair(prefix, k));
        if (found != table.end())
        {
            prefix = found->second;
            continue;
        }
        put(prefix);
        if (next < 4095)
        {
            table[std::make_pair(prefix, k)] = next++;
            // The decoder adds each entry one code later than the encoder, so the width grows only
            // once code 512 has been assigned (next is 513), not at 511.
            if (next > (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        else
        {
            // The clear code must go out at the old width, before codeSize returns to 9. The index
            // k is not lost: it starts the next string.
            put(256);
            table.clear();
            next = 258;
            codeSize = 9;
        }
        prefix = k;
    }
    put(prefix);
    put(257);
    if (bitCount > 0)
        out.push_back(static_cast<unsigned char>(bitBuffer & 0xFF));
    return out;
}

const Bytes& Gif256()
{
    static const Bytes s_gif = [] {
        const int n = 256;
        Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0, 1, 0, 1, 0xF7, 0, 0};
        for (int i = 0; i < 256; ++i)
        {
            gif.push_back(static_cast<unsigned char>(i));
            gif.push_back(static_cast<unsigned char>(255 - i));
            gif.push_back(static_cast<unsigned char>(i * 7));
        }
        for (int frame = 0; frame < 4; ++frame)
        {
            const unsigned char control[] = {0x21, 0xF9, 4, 1, 5, 0, 0, 0};
            gif.insert(gif.end(), control, control + sizeof(control));
            Bytes indices(static_cast<size_t>(n) * n);
            // Adding frame shifts the 8-pixel blocks so that each frame differs. Indices run from
            // 1 to 7 * 30 + 3 + 1 = 214, so they fit a byte and 0 does not occur.
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    indices[static_cast<size_t>(y) * n + x] =
                        static_cast<unsigned char>(((x / 8 + y / 8 + frame) & 7) * 30 + ((x * y) & 3) + 1);
            const unsigned char descriptor[] = {0x2C, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8};
            gif.insert(gif.end(), descriptor, descriptor + sizeof(descriptor));
            const Bytes data = Lzw(indices);
            // A length byte precedes each piece, which limits a piece to 255 bytes: 600 bytes
            // would be split into 255, 255 and 90. The zero length after the loop ends the frame's
            // data.
            for (size_t at = 0; at < data.size(); at += 255)
            {
                const size_t len = data.size() - at < 255 ? data.size() - at : 255;
                gif.push_back(static_cast<unsigned char>(len));
                gif.insert(gif.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + len));
            }
            gif.push_back(0);
        }
        gif.push_back(0x3B);
        return gif;
    }();
    return s_gif;
}

void BM_GifDecodeFourFrames(benchmark::State& state)
{
    const Bytes& gif = Gif256();
    CVUImageDecoderGIF decoder;
    VU_DECODER_BITMAP_PARAMS params;
    // Frames count from 0, so 3 selects the last of the four.
    params.nFrame = 3;
    {
        // Pixel (10, 20) of the last frame has index ((1 + 2 + 3) & 7) * 30 + 1 = 181.
        std::unique_ptr<CVUBitmap> check(decoder.Decode(gif.data(), static_cast<unsigned>(gif.size()), &params));
        // Palette entry 181 is (181, 255 - 181 = 74, 181 * 7 = 1267, whose low byte is 243), with
        // red in the lowest byte of the packed value and opaque alpha in the highest.
        if (!check || check->GetPixelPacked(10, 20) != (181u | (74u << 8) | (243u << 16) | (255u << 24)))
        {
            state.SkipWithError("wrong pixels");
            return;
        }
    }
    for (auto _ : state)
    {
        std::unique_ptr<CVUBitmap> bitmap(decoder.Decode(gif.data(), static_cast<unsigned>(gif.size()), &params));
        benchmark::DoNotOptimize(bitmap.get());
        if (!bitmap)
            state.SkipWithError("decode failed");
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()) * 4, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GifDecodeFourFrames)->Unit(benchmark::kMillisecond);

} // namespace
