#ifndef VUFRAMEWORKPRIV_H
#define VUFRAMEWORKPRIV_H

class CVUThreadPools;
class CVUTime;

// The framework's services, created in order (the thread pools first) and deleted in
// reverse (the thread pools last).
class CVUFrameworkPriv
{
public:
    CVUFrameworkPriv();
    virtual ~CVUFrameworkPriv();

    CVUTime* m_pTime;
    CVUThreadPools* m_pThreadPools;

private:
    CVUFrameworkPriv(const CVUFrameworkPriv&) = delete;
    CVUFrameworkPriv& operator=(const CVUFrameworkPriv&) = delete;
};

#endif
