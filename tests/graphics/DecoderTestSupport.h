/*
 * Builds encoded images in memory, so that a decoder can be fed bytes whose pixels the test
 * already knows. The encoders take packed pixels or a small spec and return the whole stream as a
 * byte vector; an error raised by libpng or libjpeg jumps back into the encoder, which then
 * returns an empty vector. For GIF, indices become LZW codes, the codes are packed into bytes, the
 * bytes are split into sub-blocks, and EncodeGif puts the headers around them; ready-made code
 * data can replace the first two steps. Mutate damages any such stream, and its only state between
 * calls is the caller's generator.
 */
#ifndef DECODERTESTSUPPORT_H
#define DECODERTESTSUPPORT_H

// Fixtures of the image decoder tests: images made on the spot by libpng, libjpeg and
// libwebp, a tiny GIF writer, TGA bytes built by hand, temporary files and a mutator.

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

#include "BitmapTestSupport.h"
#include "graphics/VuBitmap.h"

typedef std::vector<uint8_t> Bytes;

// ---- PNG --------------------------------------------------------------------------

struct PngSpec
{
    int width = 1;
    int height = 1;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlaced = false;
    // Must hold height full rows, each rounded up to whole bytes: nine pixels of 1 bit take 2
    // bytes a row, nine RGBA pixels of 8 bits take 36.
    Bytes pixels;                 // rows packed as the colour type and depth lay them out
    std::vector<png_color> palette;
    Bytes trns;                   // palette transparency
};

inline void PngWriteToVector(png_structp png, png_bytep data, png_size_t length)
{
    // The pointer given to png_set_write_fn comes back here. libpng delivers the stream in pieces
    // and in order, so appending is enough.
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes EncodePng(const PngSpec& spec)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping here, so this has to stand before the first call that can
    // fail on the spec's values.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return Bytes();
    }
    png_set_write_fn(png, &out, PngWriteToVector, nullptr);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    // May be shorter than the palette: entries without a value count as opaque. With {0, 128} and
    // three colours, the third stays opaque. Both chunks must be set before png_write_info, which
    // writes them ahead of the pixels.
    if (!spec.trns.empty())
        png_set_tRNS(png, info, spec.trns.data(), static_cast<int>(spec.trns.size()), nullptr);
    png_write_info(png, info);
    // Asked of libpng only after png_set_IHDR, since the row size follows from the width, depth
    // and colour type stored there.
    const size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_bytep> rows(static_cast<size_t>(spec.height));
    for (int y = 0; y < spec.height; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(spec.pixels.data()) + y * rowBytes;
    // Takes all the rows at once because an interlaced image is written in seven passes over them;
    // png_write_image runs those passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit RGBA PNG from packed pixels (R, G, B, A bytes).
inline Bytes RgbaPng(int width, int height, const Bytes& rgba)
{
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.pixels = rgba;
    return EncodePng(spec);
}

// The pixel bytes (R, G, B, A) of a 32-bit bitmap.
inline void PixelBytes(const CVUBitmap& bitmap, int x, int y, uint8_t out[4])
{
    const uint32_t v = bitmap.GetPixelPacked(x, y);
    out[0] = v & 0xFF;
    out[1] = (v >> 8) & 0xFF;
    out[2] = (v >> 16) & 0xFF;
    out[3] = v >> 24;
}

// The inverse of PixelBytes, with red in the lowest byte: Packed(10, 20, 30, 255) is 0xFF1E140A.
// Nothing is masked, so each argument must be within 0 to 255.
inline uint32_t Packed(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}

// ---- JPEG -------------------------------------------------------------------------

struct JpegErrorTrap
{
    // Must stay the first member: libjpeg hands back a pointer to this part, and JpegTestErrorExit
    // casts it to the whole struct to reach the jump buffer.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Must not return to libjpeg, whose own handler would end the process; the jump lands in
// EncodeJpeg, which cleans up.
inline void JpegTestErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegErrorTrap*>(info->err)->jump, 1);
}

// Components: 1 grey, 3 RGB, 4 CMYK (stored as Adobe CMYK).
inline Bytes EncodeJpeg(int width, int height, int components, const Bytes& samples, int quality = 100)
{
    jpeg_compress_struct cinfo;
    JpegErrorTrap trap;
    // jpeg_std_error fills in every handler, so error_exit is replaced after it, and both come
    // before jpeg_create_compress, which may already report errors.
    cinfo.err = jpeg_std_error(&trap.pub);
    trap.pub.error_exit = JpegTestErrorExit;
    // Null and zero make jpeg_mem_dest allocate the output with malloc and grow it as needed.
    // jpeg_destroy_compress does not release it, hence the free calls.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(trap.jump))
    {
        jpeg_destroy_compress(&cinfo);
        free(buffer);
        return Bytes();
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    // Set before jpeg_set_defaults, which derives the stored colour space and the component list
    // from it. Quality and sampling factors come after that call, as it would reset them.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 3 ? JCS_RGB : JCS_CMYK);
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (components == 3)
    {
        // No chroma subsampling, so that small colour tests stay exact.
        for (int i = 0; i < cinfo.num_components; ++i)
        {
            cinfo.comp_info[i].h_samp_factor = 1;
            cinfo.comp_info[i].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data()) + cinfo.next_scanline * width * components;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    // Flushes the last bytes and sets buffer and size to their final values, so the copy into out
    // must follow it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// ---- WebP -------------------------------------------------------------------------

inline Bytes EncodeWebPLosslessRgba(int width, int height, const Bytes& rgba)
{
    uint8_t* output = nullptr;
    // On failure the size is 0 and the result is empty. The library's default settings may change
    // the colour of fully transparent pixels, so only pixels with some alpha come back exactly.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &output);
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

inline Bytes EncodeWebPLossyRgb(int width, int height, const Bytes& rgb, float quality = 90.0f)
{
    uint8_t* output = nullptr;
    const size_t size = WebPEncodeRGB(rgb.data(), width, height, width * 3, quality, &output);
    Bytes out(output, output + size);
    WebPFree(output);
    return out;
}

// ---- GIF --------------------------------------------------------------------------

// Packs LZW codes least significant bit first into data sub-blocks.
class GifCodeWriter
{
public:
    // Codes may straddle bytes. Putting 4, 1 and 7 with 3 bits each gives 0xCC, 0x01: the third
    // code has two bits in the first byte and one in the second. Unused high bits of the last byte
    // stay 0.
    void Put(uint32_t code, int bits)
    {
        for (int i = 0; i < bits; ++i)
        {
            if (m_bit == 0)
                m_data.push_back(0);
            if (code & (1u << i))
                m_data.back() |= static_cast<uint8_t>(1u << m_bit);
            m_bit = (m_bit + 1) & 7;
        }
    }
    const Bytes& Data() const { return m_data; }

private:
    Bytes m_data;
    // Next free bit of the last byte; 0 means that the next bit opens a new byte.
    int m_bit = 0;
};

inline void PutLE16(Bytes& out, int v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

inline void PutSubBlocks(Bytes& out, const Bytes& data)
{
    // Each block has a length byte of 1 to 255, since a length of 0 ends the data: 600 bytes
    // become blocks of 255, 255 and 90, then the 0. Empty data gives the 0 alone.
    for (size_t at = 0; at < data.size(); at += 255)
    {
        const size_t n = data.size() - at < 255 ? data.size() - at : 255;
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    out.push_back(0);
}

// LZW data that sends a clear code before every index, so the code size stays m + 1.
inline Bytes GifClearCodeData(const Bytes& indices, int minCodeSize)
{
    GifCodeWriter writer;
    // Each index must be below the clear code. With minCodeSize 2, the indices 0, 1 become 4, 0,
    // 4, 1, 5 in 3 bits each. The first code after a clear defines no string, so the table never
    // grows.
    const int bits = minCodeSize + 1;
    const uint32_t clear = 1u << minCodeSize;
    for (uint8_t index : indices)
    {
        writer.Put(clear, bits);
        writer.Put(index, bits);
    }
    writer.Put(clear + 1, bits);
    return writer.Data();
}

struct GifFrameSpec
{
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    Bytes indices;                 // in data order (for interlaced images: pass order)
    std::vector<uint32_t> localMap; // packed R | G << 8 | B << 16; empty: none
    int controlFlags = -1;         // -1: no graphic control extension
    int transparentIndex = 0;
    int minCodeSize = 8;
    Bytes rawData;                 // when not empty: the LZW data as is
};

// A GIF stream: header, screen, optional global map (sizes rounded up to a power of
// two), the frames and the trailer.
inline Bytes EncodeGif(int screenWidth, int screenHeight, const std::vector<uint32_t>& globalMap,
                       const std::vector<GifFrameSpec>& frames, const char* version = "GIF89a", bool trailer = true)
{
    // GIF stores a map size as n for 2 << n entries: 3 or 4 colours give n = 1, up to 2 give 0.
    // The field has three bits, so a map may have at most 256 entries.
    auto mapBits = [](size_t entries) {
        int n = 0;
        while ((2u << n) < entries)
            ++n;
        return n;
    };
    auto putMap = [](Bytes& out, const std::vector<uint32_t>& map, int n) {
        for (size_t i = 0; i < (2u << n); ++i)
        {
            const uint32_t c = i < map.size() ? map[i] : 0;
            out.push_back(c & 0xFF);
            out.push_back((c >> 8) & 0xFF);
            out.push_back((c >> 16) & 0xFF);
        }
    };
    Bytes out(version, version + 6);
    PutLE16(out, screenWidth);
    PutLE16(out, screenHeight);
    const int globalBits = mapBits(globalMap.size());
    // The top bit announces a map: four colours give 0x81. The header up to here and the two zero
    // bytes after it take 13 bytes, and the map starts right behind them.
    out.push_back(static_cast<uint8_t>(globalMap.empty() ? 0 : (0x80 | globalBits)));
    out.push_back(0);
    out.push_back(0);
    if (!globalMap.empty())
        putMap(out, globalMap, globalBits);
    for (const GifFrameSpec& f : frames)
    {
        // Flags of 0 still write the extension, with the transparency bit clear; only a negative
        // value leaves it out. The index is written either way.
        if (f.controlFlags >= 0)
        {
            const uint8_t control[] = {0x21, 0xF9, 4, static_cast<uint8_t>(f.controlFlags), 10, 0,
                                       static_cast<uint8_t>(f.transparentIndex), 0};
            out.insert(out.end(), control, control + sizeof(control));
        }
        out.push_back(0x2C);
        PutLE16(out, f.left);
        PutLE16(out, f.top);
        PutLE16(out, f.width);
        PutLE16(out, f.height);
        const int localBits = mapBits(f.localMap.size());
        out.push_back(static_cast<uint8_t>((f.localMap.empty() ? 0 : (0x80 | localBits)) | (f.interlaced ? 0x40 : 0)));
        if (!f.localMap.empty())
            putMap(out, f.localMap, localBits);
        out.push_back(static_cast<uint8_t>(f.minCodeSize));
        // The minimum code size above is written for raw data too, so it must match the codes in
        // it unless the mismatch is the point of the test.
        PutSubBlocks(out, f.rawData.empty() ? GifClearCodeData(f.indices, f.minCodeSize) : f.rawData);
    }
    if (trailer)
        out.push_back(0x3B);
    return out;
}

// ---- TGA --------------------------------------------------------------------------

inline Bytes TgaHeader(int imageType, int width, int height, int pixelDepth, int colourMapType = 0,
                       int colourMapLength = 0, int idLength = 0)
{
    Bytes out;
    out.push_back(static_cast<uint8_t>(idLength));
    out.push_back(static_cast<uint8_t>(colourMapType));
    out.push_back(static_cast<uint8_t>(imageType));
    PutLE16(out, 0);
    PutLE16(out, colourMapLength);
    // Bits per colour map entry, written even when there is no map. The header is 18 bytes; the
    // caller appends the identification, map and pixel bytes that it announces.
    out.push_back(24);
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, width);
    PutLE16(out, height);
    out.push_back(static_cast<uint8_t>(pixelDepth));
    out.push_back(0);
    return out;
}

// ---- files and mutation -----------------------------------------------------------

// A file in a fresh temporary folder, removed with the object.
class TempFile
{
public:
    explicit TempFile(const Bytes& contents, const char* name = "image.bin")
    {
        // A writable array, because mkdtemp replaces the X's in place.
        char folder[] = "/tmp/vudecoderXXXXXX";
        m_folder = mkdtemp(folder);
        m_path = m_folder + "/" + name;
        FILE* file = fopen(m_path.c_str(), "wb");
        if (!contents.empty())
            fwrite(contents.data(), 1, contents.size(), file);
        fclose(file);
    }
    ~TempFile()
    {
        // The file goes first, as rmdir removes only an empty folder.
        unlink(m_path.c_str());
        rmdir(m_folder.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder;
    std::string m_path;
};

// A copy of the data with a few random changes: flipped bytes, a cut, or a stretch of
// garbage; deterministic for a given generator state.
inline Bytes Mutate(const Bytes& data, TestRandom& random)
{
    Bytes out = data;
    // 0 cuts, 1 flips single bits, 2 and 3 overwrite scattered bytes. Drawn before the empty
    // check, so the generator advances for empty data as well.
    const uint32_t kind = random.Next() % 4;
    if (out.empty())
        return out;
    if (kind == 0)
    {
        // The new length is 0 to size - 1, so a cut always loses at least one byte and may lose
        // all of them.
        out.resize(random.Next() % out.size());
        return out;
    }
    const int changes = 1 + static_cast<int>(random.Next() % (kind == 3 ? 16 : 4));
    for (int i = 0; i < changes; ++i)
    {
        // Positions may repeat and a new value may equal the old one, so a copy can come out
        // unchanged.
        const size_t at = random.Next() % out.size();
        if (kind == 1)
            out[at] ^= static_cast<uint8_t>(1u << (random.Next() % 8));
        else
            out[at] = static_cast<uint8_t>(random.Next());
    }
    return out;
}

#endif
