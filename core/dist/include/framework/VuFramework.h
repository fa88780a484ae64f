#ifndef VUFRAMEWORK_H
#define VUFRAMEWORK_H

class CVUAssetLoader;
class CVUAssetManager;
class CVUFrameworkPriv;
class CVUInputMethodManager;
class CVUTextEngine;
class CVUThreadPools;
class CVUTime;

// The singleton that owns the engine services that exist once per process. It is
// created on the first GetInstance; deleting it lets a later GetInstance build a new one.
class CVUFramework
{
public:
    // Never null: creates the framework on the first call.
    static CVUFramework* GetInstance();
    // The framework when it exists, else null (never creates one). Code that
    // may run during teardown uses this accessor.
    static CVUFramework* PeekInstance();

    virtual ~CVUFramework();

    // The frame clock.
    CVUTime* GetTime();
    // The thread pools, with the default pool sized to the logical processors.
    CVUThreadPools* GetThreadPools() const;
    // The registry of live assets.
    CVUAssetManager* GetAssetManager();
    // The asset loader with its decoders and load threads.
    CVUAssetLoader* GetAssetLoader();
    // The text engine, initialised with the framework.
    CVUTextEngine* GetTextEngine();
    // The input methods (the keyboard), created with the framework.
    CVUInputMethodManager* GetInputMethodManager();

private:
    CVUFramework();
    CVUFramework(const CVUFramework&) = delete;
    CVUFramework& operator=(const CVUFramework&) = delete;

    CVUFrameworkPriv* m_pPriv;
};

#endif
