#ifndef VUFRAMEWORKPRIV_H
#define VUFRAMEWORKPRIV_H

class CVUAssetLoader;
class CVUAssetManager;
class CVUInputMethodManager;
class CVUTextEngine;
class CVUThreadPools;
class CVUTime;

// The framework's services, created in order (the thread pools first, then the
// text engine, the frame clock, the asset manager and the asset loader) and
// deleted with the text engine first, then the asset loader, the asset manager,
// the frame clock and the thread pools last.
class CVUFrameworkPriv
{
public:
    CVUFrameworkPriv();
    virtual ~CVUFrameworkPriv();

    // Text engine settings until the configuration is supplied in code: the
    // FreeType cache's default face count and a 1024-pixel glyph atlas.
    static const unsigned short DEFAULT_MAX_FONTS = 0;
    static const unsigned short DEFAULT_FONT_ATLAS_SIZE = 1024;

    CVUTime* m_pTime;
    CVUTextEngine* m_pTextEngine;
    CVUThreadPools* m_pThreadPools;
    CVUAssetManager* m_pAssetManager;
    CVUAssetLoader* m_pAssetLoader;
    CVUInputMethodManager* m_pInputMethodManager;

private:
    CVUFrameworkPriv(const CVUFrameworkPriv&) = delete;
    CVUFrameworkPriv& operator=(const CVUFrameworkPriv&) = delete;
};

#endif
