// Arbitrary UTF-16 text laid out as a paragraph: the first byte chooses the
// line width and the paragraph level, the second where a second font run (of
// another size) starts; the rest are the text's units, little-endian. Every
// line is taken until the paragraph is used up, then once more after a reflow.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/VuFontRuns.h"
#include "graphics/VuLEFontInstanceFT.h"
#include "graphics/VuParagraphLayout.h"
#include "graphics/VuTextEngine.h"
#include "graphics/VuTextRendererFT.h"

namespace
{
struct Fonts
{
    Fonts()
    {
        engine.Init(0, 64);
        const VU_UID font = engine.AddFont(CVUString(VU_TEST_FONT_DIR "/DejaVuSans.ttf"));
        small.reset(new CVULEFontInstanceFT(engine.GetTextRenderer(), font, 12.0f, VU_SCRIPT_MODE_NORMAL, 0.0f, 0.0f,
                                            0.0f, false, &style));
        large.reset(new CVULEFontInstanceFT(engine.GetTextRenderer(), font, 31.0f, VU_SCRIPT_MODE_NORMAL, 0.0f, 0.0f,
                                            2.0f, true, &style));
    }
    CVUTextEngine engine;
    VU_TEXT_STYLE style;
    std::unique_ptr<CVULEFontInstanceFT> small;
    std::unique_ptr<CVULEFontInstanceFT> large;
};

Fonts& GetFonts()
{
    static Fonts* fonts = new Fonts();
    return *fonts;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GetFonts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
    {
        return 0;
    }
    Fonts& fonts = GetFonts();
    const float widths[4] = {0.0f, 7.5f, 90.0f, 1000.0f};
    const float width = widths[data[0] & 3];
    const VU_UINT8 level = (data[0] & 4) != 0 ? 0xFE : static_cast<VU_UINT8>((data[0] >> 3) & 1);
    std::vector<VU_UINT16> units;
    for (size_t i = 2; i + 1 < size; i += 2)
    {
        units.push_back(static_cast<VU_UINT16>(data[i] | (data[i + 1] << 8)));
    }
    const VU_INT32 count = static_cast<VU_INT32>(units.size());
    CVUFontRuns runs;
    const VU_INT32 split = count == 0 ? 0 : data[1] % (count + 1);
    if (split > 0)
    {
        runs.add(fonts.small.get(), split);
    }
    runs.add(fonts.large.get(), count);
    (void)CVUParagraphLayout::isComplex(units.data(), count);
    VU_LE_ERROR_CODE status = VU_LE_NO_ERROR;
    CVUParagraphLayout layout(units.data(), count, &runs, level, status);
    if (status != VU_LE_NO_ERROR)
    {
        return 0;
    }
    for (int pass = 0; pass < 2; ++pass)
    {
        // A line always takes at least one character: more lines than
        // characters is a paragraph that never ends.
        for (VU_INT32 lines = 0;; ++lines)
        {
            std::unique_ptr<CVUParagraphLayout::Line> line(layout.nextLine(width));
            if (!line)
            {
                break;
            }
            if (lines > count)
            {
                std::fprintf(stderr, "the paragraph of %d units gave more lines than units\n", count);
                std::abort();
            }
            for (VU_INT32 r = 0; r < line->countRuns(); ++r)
            {
                const CVUParagraphLayout::VisualRun* run = line->getVisualRun(r);
                (void)run->getAscent();
                (void)run->getGlyphCount();
            }
        }
        layout.reflow();
    }
    return 0;
}
