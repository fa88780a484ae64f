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
    // A watch that ends before one that began after it (the inline path takes
    // the usual last-in, first-out end).
    for (Watch** link = &m_pWatches; *link != nullptr; link = &(*link)->m_pNext)
    {
        if (*link == watch)
        {
            *link = watch->m_pNext;
            return;
        }
    }
}
