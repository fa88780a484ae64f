/*
 * Defines the GLSL texts of the built-in shaders and the constant records that expose them. Where
 * shaders share a body, a text first defines macros such as VU_TEX_COORD, VU_TEXEL or VU_LUMA and
 * then splices in the body that uses them, so that order matters. VU_EMBEDDED_SOURCE wraps each
 * array in a CVUEmbeddedShader marked as source code. A vertex and a fragment shader fit together
 * when the varyings read by the second are written by the first with the same name and type, so a
 * change on one side has to be made on the other.
 */
#include "asset/VuEmbeddedShader.h"

// The built-in shaders, GLSL ES 1.00 without a version directive. Texts that
// several shaders share are spliced in at compile time, and GLSL macros pick
// the differences, so each array stays one constant text.

#define VU_GLSL_PRECISION "precision highp float;\n"

// Default and y-flip vertex shaders: the camera, node and mesh matrices, and
// the texture coordinate (VU_TEX_COORD) through the slot-0 texture matrix.
#define VU_GLSL_MATRICES_VERTEX                                                          \
    "attribute vec4 VuVertexPosition;\n" \
    "attribute vec4 VuVertexNormal;\n" \
    "attribute vec2 VuVertexTexCoord;\n" \
    "uniform mat4 VuMatrices[3];\n" \
    "uniform mat3 VuTextureMatrix0;\n" \
    "varying vec2 VuInternalTexCoord;\n" \
    "void main()\n" \
    "{\n" \
    "    VuInternalTexCoord = (VuTextureMatrix0 * vec3(VU_TEX_COORD, 1.0)).xy;\n" \
    "    gl_Position = VuMatrices[0] * (VuMatrices[1] * (VuMatrices[2] * VuVertexPosition));\n" \
    "}\n"

// One texture sampled at the interpolated coordinate, scaled by the opacity;
// VU_TEXEL orders the components.
#define VU_GLSL_TEXTURED_FRAGMENT                                                        \
    "uniform sampler2D VuTexture0;\n" \
    "uniform float VuAlpha;\n" \
    "varying vec2 VuInternalTexCoord;\n" \
    "void main()\n" \
    "{\n" \
    "    gl_FragColor = VU_TEXEL(texture2D(VuTexture0, VuInternalTexCoord)) * VuAlpha;\n" \
    "}\n"

// Video range BT.709 to RGB; VU_LUMA, VU_CB and VU_CR read the planes.
// Coordinates outside the unit square are opaque black.
#define VU_GLSL_YUV_FRAGMENT                                                             \
    "uniform sampler2D VuTexture0;\n" \
    "uniform sampler2D VuTexture1;\n" \
    "uniform float VuAlpha;\n" \
    "varying vec2 VuInternalTexCoord;\n" \
    "vec4 ToRGB(float y, float cb, float cr)\n" \
    "{\n" \
    "    y -= 0.0625;\n" \
    "    cb -= 0.5;\n" \
    "    cr -= 0.5;\n" \
    "    return vec4(1.1644 * y + 1.7927 * cr, 1.1644 * y - 0.2133 * cb - 0.5329 * cr, 1.1644 * y + 2.1124 * cb, 1.0);\n" \
    "}\n" \
    "void main()\n" \
    "{\n" \
    "    vec2 t = VuInternalTexCoord;\n" \
    "    if (t.x < 0.0 || t.x > 1.0 || t.y < 0.0 || t.y > 1.0)\n" \
    "    {\n" \
    "        gl_FragColor = vec4(0.0, 0.0, 0.0, 1.0) * VuAlpha;\n" \
    "        return;\n" \
    "    }\n" \
    "    gl_FragColor = ToRGB(VU_LUMA, VU_CB, VU_CR) * VuAlpha;\n" \
    "}\n"

// The colour channel of an atlas page (0 to 3); none for any other page.
#define VU_GLSL_SELECT_CHANNEL                                                           \
    "vec4 SelectChannel(float page)\n" \
    "{\n" \
    "    if (page < 0.5)\n" \
    "        return vec4(1.0, 0.0, 0.0, 0.0);\n" \
    "    if (page < 1.5)\n" \
    "        return vec4(0.0, 1.0, 0.0, 0.0);\n" \
    "    if (page < 2.5)\n" \
    "        return vec4(0.0, 0.0, 1.0, 0.0);\n" \
    "    if (page < 3.5)\n" \
    "        return vec4(0.0, 0.0, 0.0, 1.0);\n" \
    "    return vec4(0.0);\n" \
    "}\n"

// Symmetric blur along VU_BLUR_STEP, one texel per step at Blurriness 8; the
// kernel widens with Blurriness.
#define VU_GLSL_BLUR_FRAGMENT                                                            \
    "uniform sampler2D VuTexture0;\n" \
    "uniform float Blurriness;\n" \
    "varying vec2 VuInternalTexCoord;\n" \
    "vec4 Pair(vec2 t, vec2 offset, float weight)\n" \
    "{\n" \
    "    return (texture2D(VuTexture0, t + offset) + texture2D(VuTexture0, t - offset)) * weight;\n" \
    "}\n" \
    "void main()\n" \
    "{\n" \
    "    vec2 t = VuInternalTexCoord;\n" \
    "    vec2 s = VU_BLUR_STEP;\n" \
    "    vec4 c = texture2D(VuTexture0, t);\n" \
    "    if (Blurriness < 0.5)\n" \
    "        gl_FragColor = c;\n" \
    "    else if (Blurriness < 1.5)\n" \
    "        gl_FragColor = c * 0.787 + Pair(t, s, 0.107);\n" \
    "    else if (Blurriness < 2.5)\n" \
    "        gl_FragColor = c * 0.403 + Pair(t, s, 0.244) + Pair(t, 2.0 * s, 0.054);\n" \
    "    else if (Blurriness < 3.5)\n" \
    "        gl_FragColor = c * 0.271 + Pair(t, s, 0.217) + Pair(t, 2.0 * s, 0.111) + Pair(t, 3.0 * s, 0.037);\n" \
    "    else if (Blurriness < 4.5)\n" \
    "        gl_FragColor = c * 0.204 + Pair(t, s, 0.180) + Pair(t, 2.0 * s, 0.124) + Pair(t, 3.0 * s, 0.066) +\n" \
    "                       Pair(t, 4.0 * s, 0.028);\n" \
    "    else if (Blurriness < 5.5)\n" \
    "        gl_FragColor = c * 0.164 + Pair(t, s, 0.151) + Pair(t, 2.0 * s, 0.119) + Pair(t, 3.0 * s, 0.080) +\n" \
    "                       Pair(t, 4.0 * s, 0.046) + Pair(t, 5.0 * s, 0.022);\n" \
    "    else\n" \
    "        gl_FragColor = c * 0.137 + Pair(t, s, 0.130) + Pair(t, 2.0 * s, 0.110) + Pair(t, 3.0 * s, 0.083) +\n" \
    "                       Pair(t, 4.0 * s, 0.056) + Pair(t, 5.0 * s, 0.034) + Pair(t, 6.0 * s, 0.019);\n" \
    "}\n"

// Duotone tint: the luminance picks a colour between TintBlack and TintWhite,
// mixed in by TintAmount percent; alpha is kept.
#define VU_GLSL_TINT                                                                     \
    "uniform sampler2D VuTexture0;\n" \
    "uniform vec3 TintBlack;\n" \
    "uniform vec3 TintWhite;\n" \
    "uniform float TintAmount;\n" \
    "varying vec2 VuInternalTexCoord;\n" \
    "vec4 Tint()\n" \
    "{\n" \
    "    vec4 c = texture2D(VuTexture0, VuInternalTexCoord);\n" \
    "    float level = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;\n" \
    "    vec3 tint = (TintBlack + (TintWhite - TintBlack) * level) * c.a;\n" \
    "    c.rgb = mix(c.rgb, tint, TintAmount / 100.0);\n" \
    "    return c;\n" \
    "}\n"

namespace
{
// Passes the texture coordinate on unflipped. The position goes through VuMatrices[2], then [1],
// then [0]. The coordinate enters the 3x3 texture matrix as (u, v, 1), so the matrix's third
// column can shift it.
const char szShader_default_vertSource[] = VU_GLSL_PRECISION "#define VU_TEX_COORD VuVertexTexCoord\n" VU_GLSL_MATRICES_VERTEX;

// Turns v into 1 - v before the texture matrix applies: with an identity matrix, v = 0.25 is
// looked up at 0.75. Flipping after the matrix would give another result whenever the matrix
// scales or shifts v.
const char szShader_effect_yflip_vertSource[] =
    VU_GLSL_PRECISION "#define VU_TEX_COORD vec2(VuVertexTexCoord.x, 1.0 - VuVertexTexCoord.y)\n" VU_GLSL_MATRICES_VERTEX;

// Swaps red and blue: a texel sampled as (0.1, 0.2, 0.3, 1.0) leaves as (0.3, 0.2, 0.1, 1.0) times
// VuAlpha. The opacity scales alpha and colour alike, as premultiplied blending expects.
const char szShader_default_fragSource[] = VU_GLSL_PRECISION "#define VU_TEXEL(c) (c).bgra\n" VU_GLSL_TEXTURED_FRAGMENT;

// The same body with the components left in sampled order, for textures that need no swap.
const char szShader_default_rgb_fragSource[] = VU_GLSL_PRECISION "#define VU_TEXEL(c) (c)\n" VU_GLSL_TEXTURED_FRAGMENT;

// Two planes: luma in the red of texture 0, and both chroma values in one texel of texture 1, Cb
// in red and Cr in green. The macros use t, a local of the shared main, so they make sense only
// there. With both chroma values at 0.5, luma 0.0625 gives black and luma 0.9213 gives 1.1644 *
// 0.8588, about 1.0, which is white.
const char szShader_default_YUV_fragSource[] = VU_GLSL_PRECISION
    "#define VU_LUMA texture2D(VuTexture0, t).r\n"
    "#define VU_CB texture2D(VuTexture1, t).r\n"
    "#define VU_CR texture2D(VuTexture1, t).g\n" VU_GLSL_YUV_FRAGMENT;

// Three planes, with Cb and Cr each in the red of its own texture. The third sampler is declared
// here because the shared body declares two; VU_CR may name it earlier, since a macro is expanded
// where it is used.
const char szShader_default_YUV_separate_fragSource[] = VU_GLSL_PRECISION
    "#define VU_LUMA texture2D(VuTexture0, t).r\n"
    "#define VU_CB texture2D(VuTexture1, t).r\n"
    "#define VU_CR texture2D(VuTexture2, t).r\n"
    "uniform sampler2D VuTexture2;\n" VU_GLSL_YUV_FRAGMENT;

// Reads no varying, so it does not depend on what the vertex shader passes on. VuColor (1, 0, 0,
// 1) at VuAlpha 0.5 gives (0.5, 0, 0, 0.5): alpha is scaled along with the colour.
const char szShader_default_solid_fragSource[] = VU_GLSL_PRECISION "uniform vec4 VuColor;\n"
    "uniform float VuAlpha;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = VuColor * VuAlpha;\n"
    "}\n";

// Gives the fragment stage two anchors per glyph: its origin in window pixels and its place in the
// atlas in texels. The fragment stage adds the pixel distance itself, so all vertices of a glyph
// must carry the same glyph position and texture coordinate, or the distance would count twice.
// The divide by w is written out because the pipeline does it for gl_Position alone. With a
// viewport starting at 0 and 800 wide, an origin.x / origin.w of 0 lands on pixel 400.
const char szShader_default_text_vertSource[] = VU_GLSL_PRECISION "attribute vec2 VuVertexPosition;\n"
    "attribute vec2 VuVertexTexCoord;\n"
    "attribute vec2 VuGlyphPosition;\n"
    "attribute vec4 VuVertexColor;\n"
    "attribute float VuAtlasPage;\n"
    "uniform mat4 VuMVPMatrix;\n"
    "uniform vec4 VuViewportSize;\n"
    "uniform float VuTextAtlasSize;\n"
    "varying vec2 GlyphTexelCoordinate;\n"
    "varying vec2 GlyphScreenCoordinate;\n"
    "varying vec4 VuChannel;\n"
    "varying vec4 VuColor;\n"
    "const float Z_BIAS = 0.001;\n" VU_GLSL_SELECT_CHANNEL "void main()\n"
    "{\n"
    "    VuChannel = SelectChannel(VuAtlasPage);\n"
    "    VuColor = VuVertexColor;\n"
    "    gl_Position = VuMVPMatrix * vec4(VuVertexPosition, Z_BIAS, 1.0);\n"
    "    // The glyph's origin in window pixels.\n"
    "    vec4 origin = VuMVPMatrix * vec4(VuGlyphPosition, Z_BIAS, 1.0);\n"
    "    GlyphScreenCoordinate = vec2(VuViewportSize.x + (origin.x / origin.w + 1.0) * VuViewportSize.z * 0.5,\n"
    "                                 VuViewportSize.y + (origin.y / origin.w + 1.0) * VuViewportSize.w * 0.5);\n"
    "    GlyphTexelCoordinate = VuVertexTexCoord * VuTextAtlasSize;\n"
    "}\n";

// Rebuilds the atlas coordinate for each pixel instead of interpolating it, which keeps glyph
// texels and window pixels one to one. For a glyph at texel (100, 40) and a pixel at d = (5.5,
// -3.5), the lookup is at (105.17, 43.17) before the division by the atlas size. The dot product
// keeps the one channel that holds the glyph's page; a page above 3 has an all-zero channel and
// draws nothing.
const char szShader_default_text_fragSource[] = VU_GLSL_PRECISION "uniform float VuTextAtlasSize;\n"
    "uniform sampler2D VuTexture0;\n"
    "uniform float VuAlpha;\n"
    "varying vec2 GlyphTexelCoordinate;\n"
    "varying vec2 GlyphScreenCoordinate;\n"
    "varying vec4 VuChannel;\n"
    "varying vec4 VuColor;\n"
    "void main()\n"
    "{\n"
    "    // One atlas texel per window pixel from the glyph's origin; window y runs\n"
    "    // against the atlas rows, and a third of a texel biases the lookup.\n"
    "    vec2 d = gl_FragCoord.xy - GlyphScreenCoordinate;\n"
    "    vec2 coordinate = vec2((GlyphTexelCoordinate.x + d.x - 0.33) / VuTextAtlasSize,\n"
    "                           (GlyphTexelCoordinate.y - d.y - 0.33) / VuTextAtlasSize);\n"
    "    float alpha = dot(texture2D(VuTexture0, coordinate), VuChannel) * VuAlpha;\n"
    "    gl_FragColor = VuColor * alpha;\n"
    "}\n";

// The position's w must be replaced by 1.0 before the matrix applies, or the page number would
// scale the translation. Page 2 selects the blue channel, for example. The vertices of a glyph
// need the same page, so that the interpolated channel stays a pure selector.
const char szShader_sdf_text_vertSource[] = VU_GLSL_PRECISION "attribute vec4 VuVertexPosition;\n"
    "attribute vec2 VuVertexTexCoord;\n"
    "attribute vec4 VuVertexColor;\n"
    "uniform mat4 VuMVPMatrix;\n"
    "varying vec2 VuInternalTexCoord;\n"
    "varying vec4 VuChannel;\n"
    "varying vec4 VuColor;\n" VU_GLSL_SELECT_CHANNEL "void main()\n"
    "{\n"
    "    // w carries the atlas page.\n"
    "    VuChannel = SelectChannel(VuVertexPosition.w);\n"
    "    gl_Position = VuMVPMatrix * vec4(VuVertexPosition.xyz, 1.0);\n"
    "    VuInternalTexCoord = VuVertexTexCoord;\n"
    "    VuColor = VuVertexColor;\n"
    "}\n";

// The #extension line stands first because GLSL ES wants it ahead of any ordinary code. A distance
// of 0.5 is the glyph's edge, and the ramp reaches s to either side of it, s growing with the
// field's change across a pixel: gx = 0.1 and gy = 0 give s = 0.07 and a ramp from 0.43 to 0.57.
// When the half-pixel step in the texture exceeds VuSuperSampleCutoff, four more samples join in;
// they weigh 0.5 each against 1 for the centre, and 0.33333 divides by that total of 3.
const char szShader_sdf_text_fragSource[] = "#extension GL_OES_standard_derivatives : enable\n" VU_GLSL_PRECISION
    "uniform sampler2D VuTexture0;\n"
    "uniform float VuAlpha;\n"
    "uniform float VuSuperSampleCutoff;\n"
    "varying vec2 VuInternalTexCoord;\n"
    "varying vec4 VuColor;\n"
    "varying vec4 VuChannel;\n"
    "float Distance(vec2 p)\n"
    "{\n"
    "    return dot(texture2D(VuTexture0, p), VuChannel);\n"
    "}\n"
    "// A flat field (no gradient) gives an edge of no width: a hard step at\n"
    "// its middle, since the ramp and smoothstep are undefined there.\n"
    "float Ramp(float a, float b, float d)\n"
    "{\n"
    "    return b > a ? smoothstep(a, b, d) : step(a, d);\n"
    "}\n"
    "float Coverage(vec2 p, float a, float b)\n"
    "{\n"
    "    float d = Distance(p);\n"
    "    return b > a ? clamp((d - a) / (b - a), 0.0, 1.0) : step(a, d);\n"
    "}\n"
    "void main()\n"
    "{\n"
    "    vec2 t = VuInternalTexCoord;\n"
    "    vec2 dx = dFdx(t) * 0.5;\n"
    "    vec2 dy = dFdy(t) * 0.5;\n"
    "    // The gradient from extra samples, not from derivatives of a sampled\n"
    "    // value, which some drivers (Tegra 3, Mali-400) get wrong.\n"
    "    float gx = Distance(t + dx) - Distance(t - dx);\n"
    "    float gy = Distance(t + dy) - Distance(t - dy);\n"
    "    float s = 0.7 * length(vec2(gx, gy));\n"
    "    float a = 0.5 - s;\n"
    "    float b = 0.5 + s;\n"
    "    float alpha = Ramp(a, b, Distance(t));\n"
    "    if (max(abs(dx.x), abs(dy.y)) > VuSuperSampleCutoff)\n"
    "    {\n"
    "        vec2 k = vec2(0.4 * dx.x, 0.4 * dy.y);\n"
    "        float sum = Coverage(t + k, a, b) + Coverage(t - k, a, b) + Coverage(vec2(t.x + k.x, t.y - k.y), a, b) +\n"
    "                    Coverage(vec2(t.x - k.x, t.y + k.y), a, b);\n"
    "        alpha = (sum * 0.5 + alpha) * 0.33333;\n"
    "    }\n"
    "    gl_FragColor = VuColor * alpha * VuAlpha;\n"
    "}\n";

// GLSL fills a mat4 column by column, so the last four numbers are the translation. With w = 1, x
// and y become 2 * v - 1: (0, 0) goes to (-1, -1) and (1, 1) stays at (1, 1).
const char szShader_effect_vertSource[] = VU_GLSL_PRECISION "attribute vec4 VuVertexPosition;\n"
    "attribute vec2 VuVertexTexCoord;\n"
    "uniform mat3 VuTextureMatrix0;\n"
    "varying vec2 VuInternalTexCoord;\n"
    "void main()\n"
    "{\n"
    "    // The unit square onto the whole of clip space, with no camera.\n"
    "    const mat4 toClip = mat4(2.0, 0.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, -1.0, -1.0, 0.0, 1.0);\n"
    "    VuInternalTexCoord = (VuTextureMatrix0 * vec3(VuVertexTexCoord, 1.0)).xy;\n"
    "    gl_Position = toClip * VuVertexPosition;\n"
    "}\n";

// Blurriness acts twice, on the length of a step and on the number of sample pairs. At 3 a step is
// 3/8 of a texel and three pairs are read, reaching 1.125 texels to each side; from 5.5 up the
// count stays at six pairs and the step alone grows. The weights of a branch must add up to about
// 1 to keep the brightness: 0.403 + 2 * (0.244 + 0.054) = 0.999.
const char szShader_effect_blurH_fragSource[] = VU_GLSL_PRECISION
    "uniform float widthstep;\n"
    "#define VU_BLUR_STEP vec2(Blurriness / 8.0 * widthstep, 0.0)\n" VU_GLSL_BLUR_FRAGMENT;

// The same kernel along y. Run on the output of the horizontal pass, it completes a
// two-dimensional blur with at most 13 + 13 texture reads per pixel, where a direct 13 by 13
// kernel would need 169.
const char szShader_effect_blurV_fragSource[] = VU_GLSL_PRECISION
    "uniform float heightstep;\n"
    "#define VU_BLUR_STEP vec2(0.0, Blurriness / 8.0 * heightstep)\n" VU_GLSL_BLUR_FRAGMENT;

// Keeps the texel's own alpha; the tint is multiplied by it to suit premultiplied colours. At
// TintAmount 100, with TintBlack (0, 0, 0) and TintWhite (1, 0.5, 0), an opaque mid-grey texel has
// level 0.5 and becomes (0.5, 0.25, 0). At TintAmount 0 the texel is unchanged.
const char szShader_effect_tint_no_alpha_fragSource[] = VU_GLSL_PRECISION VU_GLSL_TINT "void main()\n"
    "{\n"
    "    gl_FragColor = Tint();\n"
    "}\n";

// The opacity is applied after the tint and scales colour and alpha together. VuAlpha may be
// declared after the shared function because main alone reads it.
const char szShader_effect_tint_fragSource[] = VU_GLSL_PRECISION VU_GLSL_TINT "uniform float VuAlpha;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = Tint() * VuAlpha;\n"
    "}\n";

// Applies no matrix, so the vertices must be transformed before they are submitted; x and y from
// -1 to 1 span the viewport.
const char szShader_geometryBatch_vertSource[] = VU_GLSL_PRECISION "attribute vec2 VuVertexPosition;\n"
    "attribute vec2 VuVertexTexCoord;\n"
    "attribute vec4 VuVertexColor;\n"
    "varying vec2 VuInternalTexCoord;\n"
    "varying vec4 VuInternalColor;\n"
    "void main()\n"
    "{\n"
    "    // Already in clip space.\n"
    "    gl_Position = vec4(VuVertexPosition, 0.0, 1.0);\n"
    "    VuInternalTexCoord = VuVertexTexCoord;\n"
    "    VuInternalColor = VuVertexColor;\n"
    "}\n";

// There is no opacity uniform here: any fading must already be in the vertex colour, which
// multiplies all four components of the texel.
const char szShader_geometryBatch_fragSource[] = VU_GLSL_PRECISION "uniform sampler2D VuTexture0;\n"
    "varying vec2 VuInternalTexCoord;\n"
    "varying vec4 VuInternalColor;\n"
    "void main()\n"
    "{\n"
    "    gl_FragColor = texture2D(VuTexture0, VuInternalTexCoord) * VuInternalColor;\n"
    "}\n";
}  // namespace

// Builds the array's name from NAME, so Shader_default_vert needs an array called
// szShader_default_vertSource. The extern declaration is needed because a const at namespace scope
// otherwise has internal linkage, and other files could not link to it. The initialiser goes by
// position, so it must follow the field order of the struct; the precompiled fields stay null and
// 0.
#define VU_EMBEDDED_SOURCE(NAME, STAGE)                                                            \
    extern const CVUEmbeddedShader NAME;                                                           \
    const CVUEmbeddedShader NAME = {CVUAssetShaderObject::STAGE, CVUAssetShaderObject::CODE_TYPE_SOURCE, \
                                    sz##NAME##Source, nullptr, 0}

// The stage is not derived from the name: a wrong one would still build here and show up when the
// shader is compiled at run time.
VU_EMBEDDED_SOURCE(Shader_default_vert, SHADER_TYPE_VERTEX);
VU_EMBEDDED_SOURCE(Shader_default_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_default_rgb_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_default_YUV_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_default_YUV_separate_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_default_solid_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_default_text_vert, SHADER_TYPE_VERTEX);
VU_EMBEDDED_SOURCE(Shader_default_text_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_sdf_text_vert, SHADER_TYPE_VERTEX);
VU_EMBEDDED_SOURCE(Shader_sdf_text_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_effect_vert, SHADER_TYPE_VERTEX);
VU_EMBEDDED_SOURCE(Shader_effect_blurH_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_effect_blurV_frag, SHADER_TYPE_FRAGMENT);
// Stands in for Shader_default_vert, not Shader_effect_vert: it takes the same three matrices as
// the default shader and has no fixed clip-space transform.
VU_EMBEDDED_SOURCE(Shader_effect_yflip_vert, SHADER_TYPE_VERTEX);
VU_EMBEDDED_SOURCE(Shader_effect_tint_no_alpha_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_effect_tint_frag, SHADER_TYPE_FRAGMENT);
VU_EMBEDDED_SOURCE(Shader_geometryBatch_vert, SHADER_TYPE_VERTEX);
VU_EMBEDDED_SOURCE(Shader_geometryBatch_frag, SHADER_TYPE_FRAGMENT);
