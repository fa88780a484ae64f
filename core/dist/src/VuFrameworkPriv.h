#ifndef VUFRAMEWORKPRIV_H
#define VUFRAMEWORKPRIV_H

class CVUAssetLoader;
class CVUAssetManager;
class CVUThreadPools;
class CVUTime;

// The framework's services, created in order (the thread pools first, then the
// frame clock, the asset manager and the asset loader) and deleted in reverse
// (the asset loader first, the thread pools last).
class CVUFrameworkPriv
{
public:
    CVUFrameworkPriv();
    virtual ~CVUFrameworkPriv();

    CVUTime* m_pTime;
    CVUThreadPools* m_pThreadPools;
    CVUAssetManager* m_pAssetManager;
    CVUAssetLoader* m_pAssetLoader;

private:
    CVUFrameworkPriv(const CVUFrameworkPriv&) = delete;
    CVUFrameworkPriv& operator=(const CVUFrameworkPriv&) = delete;
};

#endif
