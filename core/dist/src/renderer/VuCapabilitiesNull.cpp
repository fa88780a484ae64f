/*
 * Reports eight texture units in both records; other fields keep their zero or false defaults.
 */
#include "renderer/VuCapabilitiesPriv.h"

CVUCapabilitiesNullPriv::CVUCapabilitiesNullPriv()
{
    InitCapabilities();
}

CVUCapabilitiesNullPriv::~CVUCapabilitiesNullPriv() {}

void CVUCapabilitiesNullPriv::InitCapabilities()
{
    m_deviceCaps.m_nMaxTextureImageUnits = 8;
    m_apiCaps.m_nMaxTextureImageUnits = 8;
}
