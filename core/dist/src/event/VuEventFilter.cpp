/*
 * Gives each filter, copies included, a proxy of its own, and on destruction empties that proxy
 * and drops the filter from running calls.
 */
#include "event/VuEventFilter.h"

#include "event/VuEventFilterCall.h"

CVUEventFilter::CVUEventFilter() : m_proxy(new CVUEventFilterProxy(this))
{
}

CVUEventFilter::CVUEventFilter(const CVUEventFilter&) : m_proxy(new CVUEventFilterProxy(this))
{
}

CVUEventFilter& CVUEventFilter::operator=(const CVUEventFilter&)
{
    return *this;
}

CVUEventFilter::~CVUEventFilter()
{
    m_proxy->ClearFilter();
    CVUEventFilterCall::Forget(this);
}
