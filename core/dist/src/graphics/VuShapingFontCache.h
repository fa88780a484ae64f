#ifndef VUSHAPINGFONTCACHE_H
#define VUSHAPINGFONTCACHE_H

#include <hb.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "utility/VuTypes.h"

class CVULEFontInstance;
class CVULEFontInstanceFT;

// The HarfBuzz fonts of the paragraph layout, one per engine font and size (and
// the settings that change what the shaper sees: the extra advance and whether
// the OpenType tables are used), kept by the glyph renderer across paragraphs.
// Each keeps its own font instance, whose tables it reads once, and caches the
// instance's glyph of every character and advance of every glyph as it is asked
// for them, so that shaping a paragraph no longer goes through FreeType for
// glyphs it has seen before. The answers are the instance's own, bit for bit.
//
// Like the renderer, the cache is used from one thread at a time. A font handed
// out stays valid until the next Get: the least recently used fonts are dropped
// once more than MAX_FONTS are kept.
class CVUShapingFontCache
{
public:
    static constexpr size_t MAX_FONTS = 32;

    CVUShapingFontCache();
    ~CVUShapingFontCache();

    // The HarfBuzz font for the instance's font, size and settings; null when
    // HarfBuzz could not make one.
    hb_font_t* Get(const CVULEFontInstanceFT& font);

    // Number of fonts kept (for tests).
    size_t GetCount() const { return m_entries.size(); }

    // A HarfBuzz font that asks the given instance directly (no cache): the
    // instance's tables, glyph mapping and advances, at its size in 16.16
    // pixels. The caller destroys it.
    static hb_font_t* CreateUncached(const CVULEFontInstance* font);

    struct Entry;

private:
    CVUShapingFontCache(const CVUShapingFontCache&) = delete;
    CVUShapingFontCache& operator=(const CVUShapingFontCache&) = delete;

    std::vector<std::unique_ptr<Entry>> m_entries;  // most recently used first
};

#endif
