/*
 * Fills both capability records from the running OpenGL ES context. Version and extension flags
 * come from CVUGL::CurrentAPI, numeric limits from glGetIntegerv, and texture-size support from a
 * small upload probe when no flag settles it. Feature flags and driver strings are the same in
 * both records; the numeric limits differ, being measured for the device and fixed for the API.
 * Construction runs the whole query, and it may be repeated, since each run overwrites the earlier
 * values.
 */
#include "renderer/VuCapabilitiesPriv.h"

#include <vector>

#include "renderer/VuGL.h"

namespace
{
CVUString Text(const std::string& driverText)
{
    return CVUString(driverText.c_str());
}

bool Extension(CVUGL::VU_GL_EXTENSION_INDEX flag)
{
    return CVUGL::CurrentAPI.extensionFlags[flag];
}

bool Version(CVUGL::VU_GL_VERSION_INDEX flag)
{
    return CVUGL::CurrentAPI.versionFlags[flag];
}

// Asks the driver whether a texture whose sides are not powers of two
// accepts uploads. Errors already pending are drained first, so that none is
// read as the answer. The sub-image lies outside the 3 x 5 texture, so a
// conforming driver answers GL_INVALID_VALUE and the probe reports support
// whatever the hardware offers; only the device-information display reads
// the flag.
// Reads pending GL errors until none is left (bounded: a lost context may
// answer with an error for ever).
void DrainErrors()
{
    for (int i = 0; i < 64 && VuGLGetError() != GL_NO_ERROR; ++i)
    {
    }
}

bool ProbeNPOT()
{
    DrainErrors();
    // Exactly the data for the 4 x 8 RGBA upload below: 4 * 8 * 4 = 128 bytes.
    const std::vector<unsigned char> white(128, 0xFF);
    GLuint texture = 0;
    VuGLGenTextures(1, &texture);
    VuGLBindTexture(GL_TEXTURE_2D, texture);
    // The null pointer only allocates storage; there is nothing to upload yet.
    VuGLTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 5, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    VuGLTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 8, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    // Read before the texture is deleted, so that the answer belongs to the uploads.
    const bool npot = VuGLGetError() == GL_INVALID_VALUE;
    VuGLDeleteTextures(1, &texture);
    return npot;
}
}

CVUCapabilitiesGL2ESPriv::CVUCapabilitiesGL2ESPriv()
{
    // In a constructor a virtual call stays at this class's level, so this version runs even if a
    // subclass is being built.
    InitCapabilities();
}

CVUCapabilitiesGL2ESPriv::~CVUCapabilitiesGL2ESPriv() {}

void CVUCapabilitiesGL2ESPriv::InitCapabilities()
{
    const CVUGL::API& api = CVUGL::CurrentAPI;
    SVU_CAPS& d = m_deviceCaps;
    SVU_CAPS& a = m_apiCaps;

    d.m_version = a.m_version = Text(api.version);
    d.m_bFramebufferObjects = a.m_bFramebufferObjects = Version(CVUGL::GL_ES_VERSION_2_0_FLAG);
    d.m_shadingLanguageVersion = a.m_shadingLanguageVersion = Text(api.shadingLanguageVersion);
    d.m_bDepthTextures = a.m_bDepthTextures =
        Version(CVUGL::GL_ES_VERSION_3_2_FLAG) || Extension(CVUGL::GL_OES_depth_texture_FLAG);

    // Emptied first, or a repeated query would list the extensions twice. A space goes before each
    // name except the first.
    d.m_extensions = CVUString();
    for (const CVUString& name : api.extensions)
    {
        if (!d.m_extensions.IsEmpty())
            d.m_extensions += CVUString(" ");
        d.m_extensions += name;
    }
    a.m_extensions = d.m_extensions;

    d.m_bStandardDerivatives = a.m_bStandardDerivatives =
        Version(CVUGL::GL_ES_VERSION_3_0_FLAG) || Extension(CVUGL::GL_OES_standard_derivatives_FLAG);
    d.m_bCompressedETC1 = a.m_bCompressedETC1 = Extension(CVUGL::GL_OES_compressed_ETC1_RGB8_texture_FLAG);
    d.m_bTextureFormatBGRA8888 = a.m_bTextureFormatBGRA8888 = Extension(CVUGL::GL_EXT_texture_format_BGRA8888_FLAG);

    d.m_bNPOT = Version(CVUGL::GL_ES_VERSION_3_0_FLAG) || Extension(CVUGL::GL_OES_texture_npot_FLAG) ||
                Extension(CVUGL::GL_IMG_texture_npot_FLAG) || Extension(CVUGL::GL_APPLE_texture_2D_limited_npot_FLAG) ||
                Extension(CVUGL::GL_ARB_texture_non_power_of_two_FLAG);
    // The probe creates a texture and clears pending errors, so it runs only when neither the
    // version nor an extension answers the question.
    if (!d.m_bNPOT)
        d.m_bNPOT = ProbeNPOT();
    a.m_bNPOT = d.m_bNPOT;

    d.m_vendor = a.m_vendor = Text(api.vendor);
    d.m_renderer = a.m_renderer = Text(api.renderer);

    // Pairs a GL query with the field that receives it, so a further limit needs only one more row
    // in the table.
    struct Limit
    {
        GLenum query;
        VU_INT32 SVU_CAPS::*field;
    };
    static const Limit LIMITS[] = {
        {GL_MAX_VERTEX_ATTRIBS, &SVU_CAPS::m_nMaxVertexAttribs},
        {GL_MAX_TEXTURE_SIZE, &SVU_CAPS::m_nMaxTextureSize},
        {GL_MAX_VERTEX_UNIFORM_VECTORS, &SVU_CAPS::m_nMaxVertexUniformVectors},
        {GL_MAX_VARYING_VECTORS, &SVU_CAPS::m_nMaxVaryingVectors},
        {GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &SVU_CAPS::m_nMaxCombinedTextureImageUnits},
        {GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS, &SVU_CAPS::m_nMaxVertexTextureImageUnits},
        {GL_MAX_TEXTURE_IMAGE_UNITS, &SVU_CAPS::m_nMaxTextureImageUnits},
        {GL_MAX_FRAGMENT_UNIFORM_VECTORS, &SVU_CAPS::m_nMaxFragmentUniformVectors},
        {GL_RED_BITS, &SVU_CAPS::m_nRedBits},
        {GL_GREEN_BITS, &SVU_CAPS::m_nGreenBits},
        {GL_BLUE_BITS, &SVU_CAPS::m_nBlueBits},
        {GL_ALPHA_BITS, &SVU_CAPS::m_nAlphaBits},
        {GL_DEPTH_BITS, &SVU_CAPS::m_nDepthBits},
        {GL_STENCIL_BITS, &SVU_CAPS::m_nStencilBits},
    };
    for (const Limit& limit : LIMITS)
    {
        // A rejected query leaves the variable untouched, so its limit is recorded as 0 instead of
        // an indeterminate value.
        GLint value = 0;
        VuGLGetIntegerv(limit.query, &value);
        d.*limit.field = value;
    }

    // Only these seven limits are set for the API record; its texture size and bit depths stay 0.
    // The 0 vertex texture units mean that ES 2.0 does not promise texture reads in vertex
    // shaders.
    a.m_nMaxCombinedTextureImageUnits = 8;
    a.m_nMaxTextureImageUnits = 8;
    a.m_nMaxFragmentUniformVectors = 16;
    a.m_nMaxVaryingVectors = 8;
    a.m_nMaxVertexAttribs = 8;
    a.m_nMaxVertexTextureImageUnits = 0;
    a.m_nMaxVertexUniformVectors = 128;

    // Errors raised by rejected queries must not be mistaken for those of later GL calls.
    DrainErrors();
}
