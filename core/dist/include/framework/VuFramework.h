#ifndef VUFRAMEWORK_H
#define VUFRAMEWORK_H

class CVUAssetLoader;
class CVUAssetManager;
class CVUFrameworkConfiguration;
class CVUFrameworkPriv;
class CVUInputMethodManager;
class CVUTextEngine;
class CVUThreadPools;
class CVUTime;
class CVUTranslation;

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

    // Copies the configuration a framework is built from. It takes effect for the
    // next framework created; the running one (if any) keeps its own.
    static void SetFrameworkConfiguration(const CVUFrameworkConfiguration& configuration);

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
    // The translation front end behind VuTranslate.
    CVUTranslation* GetTranslation() const;
    // The input methods (the soft keyboard's bridge).
    CVUInputMethodManager* GetInputMethodManager();

private:
    explicit CVUFramework(const CVUFrameworkConfiguration& configuration);
    CVUFramework(const CVUFramework&) = delete;
    CVUFramework& operator=(const CVUFramework&) = delete;

    CVUFrameworkPriv* m_pPriv;
};

#endif
