/*
 * Holds what the graphics device offers beside what the API guarantees, and turns both into a text
 * report. CVUCapabilities is a thin owner that forwards to an implementation chosen once, at
 * construction, for the null or the OpenGL ES back end. The implementation keeps the two records
 * and the last report as members. Building a report refreshes the records first, and logging
 * builds a report before writing it to disk.
 */
#include "renderer/VuCapabilities.h"

#include "renderer/VuCapabilitiesPriv.h"
#include "renderer/VuRendererPriv.h"

#include <cstdio>
#include <sstream>

#include "logging/VuLog.h"

namespace
{
CVUString ConvertIntToString(int value)
{
    std::ostringstream text;
    text << value;
    return CVUString(text.str().c_str());
}

void Line(CVUString& report, const char* label)
{
    report += CVUString(label);
    report += CVUString("\n");
}

// Pass text values as CVUString. A bare string literal would pick the bool overload, since pointer
// to bool is a built-in conversion and ranks above one to a class, and would print "Supported".
void Line(CVUString& report, const char* label, const CVUString& value)
{
    report += CVUString(label);
    report += value;
    report += CVUString("\n");
}

void Line(CVUString& report, const char* label, bool value)
{
    // The explicit CVUString matters: with a bare literal this function would call itself without
    // end.
    Line(report, label, CVUString(value ? "Supported" : "Unsupported"));
}

void Line(CVUString& report, const char* label, VU_INT32 value)
{
    Line(report, label, ConvertIntToString(value));
}
}  // namespace

// Starts with nothing supported and all limits at 0, so a field that a back end does not fill
// reads as absent.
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

// The caller owns the result. Both classes fill their records in their constructors, so the object
// can be read at once.
CVUCapabilitiesPriv* CVUCapabilitiesPriv::New()
{
    if (CVURendererPriv::IsUsingNullRenderer())
        return new CVUCapabilitiesNullPriv();
    return new CVUCapabilitiesGL2ESPriv();
}

// The pointers refer to this object's own records. A member-wise copy would still point into the
// source object, which is why copying is disabled.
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

// Rebuilds the report in m_capsReport and returns it. The depth texture and standard derivative
// flags are stored in the records but not printed.
CVUString CVUCapabilitiesPriv::GetCapsReport()
{
    // A virtual call: with the OpenGL ES back end it queries GL again, so the context must be
    // current on the calling thread.
    InitCapabilities();
    const SVU_CAPS& d = m_deviceCaps;
    const SVU_CAPS& a = m_apiCaps;
    CVUString& r = m_capsReport;
    // Without this reset a second call would append to the first report.
    r = CVUString();
    Line(r, "Device Capabilities");
    Line(r, "-------------------");
    Line(r, "");
    Line(r, "Vendor: ", d.m_vendor);
    Line(r, "Version: ", d.m_version);
    Line(r, "Shader Language Version: ", d.m_shadingLanguageVersion);
    Line(r, "Renderer: ", d.m_renderer);
    Line(r, "Extensions: ", d.m_extensions);
    Line(r, "Compressed Etc1 RGB8 Texture: ", d.m_bCompressedETC1);
    Line(r, "Frame Buffer Objects (FBOs): ", d.m_bFramebufferObjects);
    Line(r, "Texture Format BGRA8888: ", d.m_bTextureFormatBGRA8888);
    Line(r, "Non-Power of Two (NPOT): ", d.m_bNPOT);
    Line(r, "Maximum Texture Size (nxn), where n = ", d.m_nMaxTextureSize);
    Line(r, "Maximum Alpha Bit Size: ", d.m_nAlphaBits);
    Line(r, "Maximum Blue Bit Size: ", d.m_nBlueBits);
    Line(r, "Maximum Green Bit Size: ", d.m_nGreenBits);
    Line(r, "Maximum Red Bit Size: ", d.m_nRedBits);
    Line(r, "Maximum Depth Bit Size: ", d.m_nDepthBits);
    Line(r, "Maximum Stencil Bit Size: ", d.m_nStencilBits);
    Line(r, "Maximum Number Vertex Attributes: ", d.m_nMaxVertexAttribs);
    Line(r, "Maximum Number Vary Vectors: ", d.m_nMaxVaryingVectors);
    Line(r, "Maximum Number Combined Texture Image Units: ", d.m_nMaxCombinedTextureImageUnits);
    Line(r, "Maximum Number Vertex Texture Image Units: ", d.m_nMaxVertexTextureImageUnits);
    Line(r, "Maximum Number Fragment Texture Image Units: ", d.m_nMaxTextureImageUnits);
    Line(r, "Maximum Number Vertex Uniform Vectors: ", d.m_nMaxVertexUniformVectors);
    Line(r, "Maximum Number Fragment Uniform Vectors: ", d.m_nMaxFragmentUniformVectors);
    Line(r, "");
    Line(r, "API Spec. Limits");
    Line(r, "-------------------");
    Line(r, "");
    Line(r, "Version: ", a.m_version);
    Line(r, "Shader Language Version: ", a.m_shadingLanguageVersion);
    Line(r, "Frame Buffer Objects (FBOs): ", a.m_bFramebufferObjects);
    // The same fields as in the device block, but labelled as minimums: the API record holds what
    // an implementation must at least provide, not what this device reaches.
    Line(r, "Minimum Number Vertex Attributes: ", a.m_nMaxVertexAttribs);
    Line(r, "Minimum Number Vary Vectors: ", a.m_nMaxVaryingVectors);
    Line(r, "Minimum Number Combined Texture Image Units: ", a.m_nMaxCombinedTextureImageUnits);
    Line(r, "Minimum Number Vertex Texture Image Units: ", a.m_nMaxVertexTextureImageUnits);
    Line(r, "Minimum Number Fragment Texture Image Units: ", a.m_nMaxTextureImageUnits);
    Line(r, "Minimum Number Vertex Uniform Vectors: ", a.m_nMaxVertexUniformVectors);
    Line(r, "Minimum Number Fragment Uniform Vectors: ", a.m_nMaxFragmentUniformVectors);
    return r;
}

void CVUCapabilitiesPriv::LogCapsReport(const CVUString& path)
{
    // Called for its effect on m_capsReport, which is written below.
    GetCapsReport();
    // Binary mode writes the line ends unchanged on every platform. An existing file is
    // overwritten.
    FILE* file = std::fopen(path.GetData(), "wb");
    if (file == nullptr)
    {
        VU_LOG("CVUCapabilities::LogCapsReport", VU_LOG_SEVERITY_ERROR,
               "Unable to open LogCapsReport text file [%s].", path.GetData());
        return;
    }
    std::fwrite(m_capsReport.GetData(), 1, m_capsReport.GetSizeInBytes(), file);
    std::fclose(file);
}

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

// Const only for the wrapper: the call still refreshes the records and the stored report behind
// m_pPriv.
CVUString CVUCapabilities::GetCapsReport() const
{
    return m_pPriv->GetCapsReport();
}

void CVUCapabilities::LogCapsReport(const CVUString& path) const
{
    m_pPriv->LogCapsReport(path);
}
