#include "signal/VuCourse.h"

CVUCourse::~CVUCourse()
{
    for (Watch* watch = m_pWatches; watch != nullptr; watch = watch->m_pNext)
    {
        watch->m_pCourse = nullptr;
    }
    m_pWatches = nullptr;
}

void CVUCourse::Unlink(Watch* watch)
{
    // Watches end in the reverse order of their start, so the one that ends is
    // nearly always the first.
    for (Watch** link = &m_pWatches; *link != nullptr; link = &(*link)->m_pNext)
    {
        if (*link == watch)
        {
            *link = watch->m_pNext;
            return;
        }
    }
}
