#ifndef VUFRAMEWORKPRIV_H
#define VUFRAMEWORKPRIV_H

class CVUAssetLoader;
class CVUAssetManager;
class CVUFrameworkConfiguration;
class CVUInputMethodManager;
class CVUTextEngine;
class CVUThreadPools;
class CVUTime;
class CVUTranslation;

// The framework's services, created in order (the thread pools first, then the
// text engine, the asset manager, the asset loader, the frame clock, the
// input-method manager and the translation) and deleted with the text engine
// first, then the asset loader, the asset manager, the frame clock, the
// translation, the input-method manager and the thread pools last.
class CVUFrameworkPriv
{
public:
    explicit CVUFrameworkPriv(const CVUFrameworkConfiguration& configuration);
    virtual ~CVUFrameworkPriv();

    CVUTextEngine* m_pTextEngine;
    CVUAssetManager* m_pAssetManager;
    CVUAssetLoader* m_pAssetLoader;
    CVUTime* m_pTime;
    CVUTranslation* m_pTranslation;
    CVUInputMethodManager* m_pInputMethodManager;
    CVUThreadPools* m_pThreadPools;

private:
    CVUFrameworkPriv(const CVUFrameworkPriv&) = delete;
    CVUFrameworkPriv& operator=(const CVUFrameworkPriv&) = delete;
};

#endif
