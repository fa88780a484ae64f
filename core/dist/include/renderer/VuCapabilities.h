#ifndef VUCAPABILITIES_H
#define VUCAPABILITIES_H

#include "utility/VuString.h"
#include "utility/VuTypes.h"

// One capability record: the driver's texts, feature flags and limits.
struct SVU_CAPS
{
    SVU_CAPS();

    CVUString m_extensions;
    CVUString m_vendor;
    CVUString m_renderer;
    CVUString m_version;
    CVUString m_shadingLanguageVersion;
    bool m_bFramebufferObjects;
    bool m_bStandardDerivatives;
    bool m_bCompressedETC1;
    bool m_bTextureFormatBGRA8888;
    bool m_bNPOT;
    bool m_bDepthTextures;
    VU_INT32 m_nMaxTextureSize;
    VU_INT32 m_nMaxVertexAttribs;
    VU_INT32 m_nMaxVertexUniformVectors;
    VU_INT32 m_nMaxFragmentUniformVectors;
    VU_INT32 m_nMaxVaryingVectors;
    VU_INT32 m_nMaxCombinedTextureImageUnits;
    VU_INT32 m_nMaxVertexTextureImageUnits;
    VU_INT32 m_nMaxTextureImageUnits;
    VU_INT32 m_nRedBits;
    VU_INT32 m_nGreenBits;
    VU_INT32 m_nBlueBits;
    VU_INT32 m_nAlphaBits;
    VU_INT32 m_nDepthBits;
    VU_INT32 m_nStencilBits;

private:
    SVU_CAPS(const SVU_CAPS&) = delete;
    SVU_CAPS& operator=(const SVU_CAPS&) = delete;
};

class CVUCapabilitiesPriv;

// What the GPU and its driver offer: the device record, read from the
// context (or fixed by the null back end), and the API record of guaranteed
// minimums. The render system owns the one instance.
class CVUCapabilities
{
public:
    CVUCapabilities();
    virtual ~CVUCapabilities();

    // Reads both records anew.
    void InitCapabilities();
    // Never null while the object lives.
    const SVU_CAPS* GetDeviceCapabilities() const;
    const SVU_CAPS* GetAPICapabilities() const;
    // Both records as plain text, one line each, read anew first.
    CVUString GetCapsReport() const;
    // Writes that text to the file at the path (an error line when it cannot
    // be opened).
    void LogCapsReport(const CVUString& path) const;

private:
    CVUCapabilities(const CVUCapabilities&) = delete;
    CVUCapabilities& operator=(const CVUCapabilities&) = delete;

    CVUCapabilitiesPriv* m_pPriv;
};

#endif
