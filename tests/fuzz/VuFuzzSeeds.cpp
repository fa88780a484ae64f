// Writes the seed inputs of the fuzz harnesses that are not packed layouts:
// one automation command of each kind, URLs, marked-up texts, paragraphs and
// small images of every decoded format (each behind its decoder's byte).
// Usage: fuzz_seeds <output folder>; it makes one folder per harness there.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>

namespace
{
std::filesystem::path g_root;

void Write(const std::string& target, const std::string& name, const std::string& bytes)
{
    const std::filesystem::path dir = g_root / target;
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Bytes(const std::vector<uint8_t>& data)
{
    return std::string(data.begin(), data.end());
}

// w x h RGBA pixels: a gradient with a transparent corner.
std::vector<uint8_t> Pixels(int w, int h)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = 128;
            p[3] = (x == 0 && y == 0) ? 0 : 255;
        }
    }
    return rgba;
}

void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    std::string* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void PngFlush(png_structp) {}

std::string Png(int w, int h, const std::vector<uint8_t>& rgba, int colourType, bool interlace)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, colourType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = colourType == PNG_COLOR_TYPE_RGBA ? 4 : (colourType == PNG_COLOR_TYPE_RGB ? 3 : 1);
    std::vector<uint8_t> row(static_cast<size_t>(w * channels));
    const int passes = interlace ? png_set_interlace_handling(png) : 1;
    for (int pass = 0; pass < passes; ++pass)
    {
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
            {
                const uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
                for (int c = 0; c < channels; ++c)
                {
                    row[static_cast<size_t>(x * channels + c)] = channels == 1 ? p[1] : p[c];
                }
            }
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string Jpeg(int w, int h, const std::vector<uint8_t>& rgba, bool progressive)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 80, TRUE);
    if (progressive)
    {
        jpeg_simple_progression(&cinfo);
    }
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w * 3));
    while (cinfo.next_scanline < cinfo.image_height)
    {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < w; ++x)
        {
            std::memcpy(&row[static_cast<size_t>(x * 3)], &rgba[static_cast<size_t>((y * w + x) * 4)], 3);
        }
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&cinfo, &pointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    free(buffer);
    return out;
}

std::string Webp(int w, int h, const std::vector<uint8_t>& rgba, bool lossless)
{
    uint8_t* output = nullptr;
    const size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), w, h, w * 4, &output)
                                 : WebPEncodeRGBA(rgba.data(), w, h, w * 4, 75.0f, &output);
    std::string out(reinterpret_cast<const char*>(output), size);
    WebPFree(output);
    return out;
}

// An uncompressed (type 2) or run-length (type 10) 32-bit TGA, top-left origin.
std::string Tga(int w, int h, const std::vector<uint8_t>& rgba, bool rle)
{
    std::vector<uint8_t> out = {0, 0, static_cast<uint8_t>(rle ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8),
                                static_cast<uint8_t>(h & 0xFF), static_cast<uint8_t>(h >> 8), 32, 0x28};
    for (int i = 0; i < w * h; ++i)
    {
        const uint8_t* p = &rgba[static_cast<size_t>(i * 4)];
        if (rle)
        {
            out.push_back(i % 2 == 0 ? 0x81 : 0x00); // a run of two, then a raw pixel
            if (i % 2 == 0)
            {
                out.insert(out.end(), {p[2], p[1], p[0], p[3]});
                ++i;
                continue;
            }
        }
        out.insert(out.end(), {p[2], p[1], p[0], p[3]});
    }
    return Bytes(out);
}

std::string WithDecoder(int decoder, const std::string& image)
{
    return std::string(1, static_cast<char>(decoder)) + image;
}

void Images()
{
    const std::vector<uint8_t> rgba = Pixels(6, 5);
    Write("image", "png-rgba", WithDecoder(0, Png(6, 5, rgba, PNG_COLOR_TYPE_RGBA, false)));
    Write("image", "png-grey-interlaced", WithDecoder(0, Png(6, 5, rgba, PNG_COLOR_TYPE_GRAY, true)));
    Write("image", "png-rgb", WithDecoder(0, Png(6, 5, rgba, PNG_COLOR_TYPE_RGB, false)));
    // A nine-patch: black marks in the one-pixel border say what stretches.
    std::vector<uint8_t> patch = Pixels(7, 7);
    for (int i = 0; i < 7; ++i)
    {
        for (int k : {i, i * 7, 6 * 7 + i, i * 7 + 6})
        {
            uint8_t* p = &patch[static_cast<size_t>(k * 4)];
            const bool mark = i >= 2 && i <= 4;
            p[0] = p[1] = p[2] = 0;
            p[3] = mark ? 255 : 0;
        }
    }
    Write("image", "npatch", WithDecoder(1, Png(7, 7, patch, PNG_COLOR_TYPE_RGBA, false)));
    Write("image", "jpeg", WithDecoder(2, Jpeg(6, 5, rgba, false)));
    Write("image", "jpeg-progressive", WithDecoder(2, Jpeg(6, 5, rgba, true)));
    Write("image", "webp-lossy", WithDecoder(3, Webp(6, 5, rgba, false)));
    Write("image", "webp-lossless", WithDecoder(3, Webp(6, 5, rgba, true)));
    // 1 x 1 GIF with a two-colour table, and one with a transparency extension.
    Write("image", "gif", WithDecoder(4, Bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0,
                                                 0xFF, 0xFF, 0xFF, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44,
                                                 1, 0, 0x3B})));
    Write("image", "gif-transparent",
          WithDecoder(4, Bytes({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF,
                                0x21, 0xF9, 4, 1, 10, 0, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0,
                                0x3B})));
    Write("image", "tga", WithDecoder(5, Tga(6, 5, rgba, false)));
    Write("image", "tga-rle", WithDecoder(5, Tga(6, 5, rgba, true)));
}

void Commands()
{
    const char* const commands[] = {
        R"({"name":"clear","args":["1"]})",
        R"({"name":"click","args":["1"]})",
        R"({"name":"elementEnabled","args":["1"]})",
        R"({"name":"elementSelected","args":["1"]})",
        R"({"name":"getAttribute","args":["1","name"]})",
        R"({"name":"getElementById","args":["3"]})",
        R"({"name":"getElementByName","args":["Layer1"]})",
        R"({"name":"getElementByType","args":["CVUSceneNode"]})",
        R"({"name":"getElementsById","args":["3"]})",
        R"({"name":"getElementsByName","args":["Layer1"]})",
        R"({"name":"getElementsByType","args":["CVUTextSceneNode"]})",
        R"({"name":"getSrc"})",
        R"({"name":"getScreenshot"})",
        R"({"name":"getText","args":["1"]})",
        R"({"name":"sendKeys","args":["1","typed text"]})",
        R"({"name":"elementDisplayed","args":["1"]})",
        R"({"name":"elementLocation","args":["1"]})",
        R"({"name":"elementSize","args":["1"]})",
        R"({"name":"noSuchCommand","args":[1,true,null,{"a":[]}]})",
    };
    int i = 0;
    for (const char* command : commands)
    {
        Write("command", "command-" + std::to_string(i++), command);
    }
}

void Texts()
{
    const char* const urls[] = {
        "http://user:pa%20ss@example.test:8080/a/b%2Fc?x=1&y=%E2%82%AC&x=2#frag",
        "https://[::1]:443/?q",
        "file:///tmp/some%zzpath",
        "mailto:someone@example.test",
        "//host/path?a=b=c&&=d#",
    };
    int i = 0;
    for (const char* url : urls)
    {
        Write("url", "url-" + std::to_string(i++), url);
    }
    const char* const markup[] = {
        "plain text",
        "\\{font-size: 20; color: #ff0000}red\\{/} and \\{style: big}big\\{/}",
        "\\{font-family: \"DejaVu Sans\"; font-style: Bold}bold\\{/}\\{text: \"inserted \\\"quoted\\\"\"}",
        "\\{underline: true}open without close",
        "\\{style: self}loop\\{/}",
        "\xE2\x82\xAC \\{color: blue}\xF0\x9F\x98\x80\\{/}",
    };
    i = 0;
    for (const char* text : markup)
    {
        Write("markup", "markup-" + std::to_string(i++), text);
    }
    const std::u16string paragraphs[] = {
        u"Hello world, this paragraph wraps over a few lines.",
        u"\u05e9\u05dc\u05d5\u05dd abc \u0645\u0631\u062d\u0628\u0627 123",
        u"\u0928\u092e\u0938\u094d\u0924\u0947 \u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35",
        u"line\nbreak\ttab \U0001F600 end",
    };
    i = 0;
    for (const std::u16string& text : paragraphs)
    {
        std::string bytes;
        bytes.push_back(static_cast<char>(i)); // width and level
        bytes.push_back(static_cast<char>(5)); // second run start
        for (char16_t unit : text)
        {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        Write("paragraph", "paragraph-" + std::to_string(i++), bytes);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    Images();
    Commands();
    Texts();
    return 0;
}
