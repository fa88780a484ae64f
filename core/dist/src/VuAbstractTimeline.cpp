/*
 * The timeline and its proxy are linked both ways; destruction nulls the proxy's pointer, so it
 * never dangles.
 */
#include "animation/VuAbstractTimeline.h"

CVUAbstractTimeline::CVUAbstractTimeline() : m_eStatus(STATUS_STOPPED), m_pProxy(new CVUTimelineProxy())
{
    m_pProxy->m_pTimeline = this;
}

CVUAbstractTimeline::~CVUAbstractTimeline()
{
    m_pProxy->m_pTimeline = nullptr;
}

void CVUAbstractTimeline::StartForward()
{
    m_eStatus = STATUS_PLAYING;
}
