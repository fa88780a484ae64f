#ifndef VUFRAMEWORK_H
#define VUFRAMEWORK_H

class CVUFrameworkPriv;
class CVUThreadPools;
class CVUTime;

// The singleton that owns the engine services that exist once per process. It is
// created on the first GetInstance; deleting it lets a later GetInstance build a new one.
class CVUFramework
{
public:
    // Never null: creates the framework on the first call.
    static CVUFramework* GetInstance();
    // The framework when it exists, else null (never creates one).
    static CVUFramework* GetExistingInstance();

    virtual ~CVUFramework();

    // The frame clock.
    CVUTime* GetTime();
    // The thread pools, with the default pool sized to the logical processors.
    CVUThreadPools* GetThreadPools() const;

private:
    CVUFramework();
    CVUFramework(const CVUFramework&) = delete;
    CVUFramework& operator=(const CVUFramework&) = delete;

    CVUFrameworkPriv* m_pPriv;
};

#endif
