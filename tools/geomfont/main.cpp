// geomfont: renders the geometry batch's built-in bitmap font at build time.
//
//   geomfont <font.ttf> <output.cpp>
//
// The 256 glyphs of code page 437 are drawn through FreeType into cells of
// 9 x 16 pixels, 32 cells per row and 8 rows (288 x 128 pixels, RGBA). Glyph
// pixels are opaque white, every other pixel transparent white; the cells of
// codes 0, 32 and 255 stay empty. The image is encoded as PNG and written as a
// C++ source file defining the bytes for the engine to embed. The tool stands
// alone: it links FreeType and libpng, never the engine.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

namespace
{
// These sizes fix the image layout: 9 x 32 gives 288 pixels across and 16 x 8 gives 128 down.
// COLUMNS x ROWS must stay at least 256, or the highest codes would be drawn outside the buffer.
const int CELL_WIDTH = 9;
const int CELL_HEIGHT = 16;
const int COLUMNS = 32;
const int ROWS = 8;
const int WIDTH = CELL_WIDTH * COLUMNS;
const int HEIGHT = CELL_HEIGHT * ROWS;
// Pixel row within a cell, counted from the top, where the baseline lies. Rows 0 to 11 are above
// it, and rows 12 to 15 hold descenders.
const int BASELINE = 12;

// Code page 437 to Unicode.
const unsigned int CP437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640,
    0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193,
    0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026,
    0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033,
    0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040,
    0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D,
    0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A,
    0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074,
    0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302, 0x00C7, 0x00FC,
    0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4,
    0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2,
    0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF,
    0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C,
    0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584,
    0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398,
    0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7,
    0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// libpng calls this repeatedly with pieces of the file, so each call appends. The io pointer is
// the vector that EncodePNG registered with png_set_write_fn.
void WritePNGBytes(png_structp png, png_bytep data, png_size_t length)
{
    std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Bytes go straight into memory, so there is nothing to flush. The empty function is still passed
// because libpng would replace a null one with its default, which treats the io pointer as a FILE.
void FlushPNG(png_structp) {}

// Expects exactly WIDTH x HEIGHT x 4 bytes in rgba. After a failure, out may hold the start of a
// file and must not be used.
bool EncodePNG(const std::vector<unsigned char>& rgba, std::vector<unsigned char>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr)
    {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return false;
    }
    // libpng reports errors by jumping back here, so this has to precede the calls that write. Do
    // not declare objects with destructors between this point and the end of the function: the
    // jump would skip their cleanup.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, &WritePNGBytes, &FlushPNG);
    png_set_IHDR(png, info, WIDTH, HEIGHT, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // A row takes 288 x 4 = 1152 bytes, so row 2 starts at byte 2304.
    for (int y = 0; y < HEIGHT; ++y)
        png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * WIDTH * 4]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Changes only alpha bytes, so the caller must supply a full-size image that is already white and
// transparent. A character the font lacks leaves its cell empty and does not count as a failure.
bool RenderGlyphs(const char* fontPath, std::vector<unsigned char>& rgba)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, fontPath, 0, &face) != 0)
    {
        std::fprintf(stderr, "geomfont: cannot open %s\n", fontPath);
        FT_Done_FreeType(library);
        return false;
    }
    // A width of 0 tells FreeType to use the height for both, giving 15 pixels per em.
    FT_Set_Pixel_Sizes(face, 0, 15);
    for (int code = 0; code < 256; ++code)
    {
        if (code == 0 || code == 32 || code == 255)
            continue;
        // Index 0 is the font's missing-glyph shape, usually a box; skipping it keeps that box out
        // of the image.
        const FT_UInt glyph = FT_Get_Char_Index(face, CP437[code]);
        if (glyph == 0 || FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            continue;
        // The glyph slot belongs to the face and is overwritten by the next load, so this
        // reference holds only within the current pass.
        const FT_Bitmap& bitmap = face->glyph->bitmap;
        // Code 65, for example, is in column 1 of row 2, so its cell starts at x 9, y 32.
        const int cellX = (code % COLUMNS) * CELL_WIDTH;
        const int cellY = (code / COLUMNS) * CELL_HEIGHT;
        const int left = face->glyph->bitmap_left;
        // bitmap_top is the height of the bitmap's top row above the baseline, counted upward,
        // while image rows count downward. A value of 10 therefore starts the glyph at row 2 of
        // its cell.
        const int top = BASELINE - face->glyph->bitmap_top;
        for (unsigned int row = 0; row < bitmap.rows; ++row)
        {
            for (unsigned int column = 0; column < bitmap.width; ++column)
            {
                // The pitch, not the width, separates rows, since rows may be padded. It is
                // signed, and the cast keeps the unsigned row from turning the product unsigned.
                const unsigned char* line = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
                // Mono bitmaps pack eight pixels to a byte, leftmost in the highest bit: column 10
                // is byte 1, shifted right by 5. Other bitmaps are read as one byte per pixel and
                // cut at half coverage.
                const bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((line[column >> 3] >> (7 - (column & 7))) & 1) != 0
                                                                       : line[column] >= 128;
                const int x = left + static_cast<int>(column);
                const int y = top + static_cast<int>(row);
                // Clips to the cell. A glyph wider than 9 pixels, or one starting left of its
                // origin, would otherwise spill into a neighbouring character, or past the buffer
                // at the image's edges.
                if (!on || x < 0 || x >= CELL_WIDTH || y < 0 || y >= CELL_HEIGHT)
                    continue;
                // The + 3 selects alpha. For code 65 at x 2, y 3, the pixel is 35 x 288 + 11 =
                // 10091, and the byte 40367.
                rgba[(static_cast<size_t>(cellY + y) * WIDTH + static_cast<size_t>(cellX + x)) * 4 + 3] = 255;
            }
        }
    }
    // The face is released before the library that owns it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return true;
}

bool WriteSource(const char* path, const std::vector<unsigned char>& png)
{
    FILE* file = std::fopen(path, "w");
    if (file == nullptr)
    {
        std::fprintf(stderr, "geomfont: cannot write %s\n", path);
        return false;
    }
    std::fprintf(file, "// Generated by geomfont at build time: the geometry batch's font image (PNG).\n");
    // The include has to precede the definitions: in C++ a namespace-scope const is private to its
    // source file unless an earlier declaration makes it extern.
    std::fprintf(file, "#include \"renderer/VuGeometryBatchFont.h\"\n\n");
    std::fprintf(file, "const unsigned char VU_GEOMETRY_BATCH_FONT_PNG[] = {");
    // Starts a new line before every twentieth byte. The comma after the last value is valid in an
    // initializer list.
    for (size_t i = 0; i < png.size(); ++i)
        std::fprintf(file, "%s%u,", (i % 20) == 0 ? "\n    " : "", png[i]);
    std::fprintf(file, "\n};\n\nconst unsigned int VU_GEOMETRY_BATCH_FONT_PNG_SIZE = %zu;\n", png.size());
    // Closing flushes the buffered text, so a failed flush is reported here.
    return std::fclose(file) == 0;
}
}

// The output file is opened only after rendering and encoding succeed, so a bad font leaves an
// existing one untouched. Exits with 2 for wrong usage and 1 for a failed step.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: geomfont <font.ttf> <output.cpp>\n");
        return 2;
    }
    // Transparent white everywhere; glyph pixels get alpha 255.
    std::vector<unsigned char> rgba(static_cast<size_t>(WIDTH) * HEIGHT * 4, 255);
    // Starts at 3, the alpha byte of the first pixel, and steps one pixel at a time.
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 0;
    if (!RenderGlyphs(argv[1], rgba))
        return 1;
    std::vector<unsigned char> png;
    if (!EncodePNG(rgba, png))
    {
        std::fprintf(stderr, "geomfont: PNG encoding failed\n");
        return 1;
    }
    return WriteSource(argv[2], png) ? 0 : 1;
}
