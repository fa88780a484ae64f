#include "VuFrameworkPriv.h"

#include "thread/VuThreadPools.h"
#include "thread/VuTime.h"

CVUFrameworkPriv::CVUFrameworkPriv() : m_pTime(nullptr), m_pThreadPools(nullptr)
{
    m_pThreadPools = new CVUThreadPools(true, 0);
    m_pTime = new CVUTime();
}

CVUFrameworkPriv::~CVUFrameworkPriv()
{
    delete m_pTime;
    m_pTime = nullptr;
    delete m_pThreadPools;
    m_pThreadPools = nullptr;
}
