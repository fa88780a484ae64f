/*
 * Gives callers read access to two capability records, one for the device and one for the API.
 * CVUCapabilities owns a private object picked by the New factory and forwards every call to it.
 */
#include "renderer/VuCapabilities.h"

#include "VuCapabilitiesPriv.h"

// Everything starts as unsupported or zero, so a record that has not been filled in promises
// nothing.
SVU_CAPS::SVU_CAPS()
    : m_bFramebufferObjects(false),
      m_bStandardDerivatives(false),
      m_bCompressedETC1(false),
      m_bTextureFormatBGRA8888(false),
      m_bNPOT(false),
      m_bDepthTextures(false),
      m_nMaxTextureSize(0),
      m_nMaxVertexAttribs(0),
      m_nMaxVertexUniformVectors(0),
      m_nMaxFragmentUniformVectors(0),
      m_nMaxVaryingVectors(0),
      m_nMaxCombinedTextureImageUnits(0),
      m_nMaxVertexTextureImageUnits(0),
      m_nMaxTextureImageUnits(0),
      m_nRedBits(0),
      m_nGreenBits(0),
      m_nBlueBits(0),
      m_nAlphaBits(0),
      m_nDepthBits(0),
      m_nStencilBits(0)
{
}

CVUCapabilitiesPriv* CVUCapabilitiesPriv::New()
{
    // Only the null implementation exists so far; the GL one is chosen here by
    // the back-end switch once it is written.
    return new CVUCapabilitiesNullPriv();
}

// Both pointers aim at records inside this same object, so they are valid only as long as it
// lives, and a memberwise copy would still point into the original.
CVUCapabilitiesPriv::CVUCapabilitiesPriv() : m_pDeviceCaps(nullptr), m_pAPICaps(nullptr)
{
    m_pDeviceCaps = &m_deviceCaps;
    m_pAPICaps = &m_apiCaps;
}

CVUCapabilitiesPriv::~CVUCapabilitiesPriv()
{
    m_pDeviceCaps = nullptr;
    m_pAPICaps = nullptr;
}

void CVUCapabilitiesPriv::InitCapabilities() {}

CVUCapabilities::CVUCapabilities() : m_pPriv(CVUCapabilitiesPriv::New()) {}

CVUCapabilities::~CVUCapabilities()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

void CVUCapabilities::InitCapabilities()
{
    m_pPriv->InitCapabilities();
}

const SVU_CAPS* CVUCapabilities::GetDeviceCapabilities() const
{
    return m_pPriv->GetDeviceCapabilities();
}

const SVU_CAPS* CVUCapabilities::GetAPICapabilities() const
{
    return m_pPriv->GetAPICapabilities();
}
