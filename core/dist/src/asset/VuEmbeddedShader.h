#ifndef VUEMBEDDEDSHADER_H
#define VUEMBEDDEDSHADER_H

#include "asset/VuAssetShaderObject.h"
#include "utility/VuTypes.h"

// One shader carried inside the program: its stage and either its source text
// (NUL-terminated GLSL ES 1.00) or precompiled bytes. Constant-initialised, so
// usable from any static initialiser.
struct CVUEmbeddedShader
{
    CVUAssetShaderObject::SHADER_TYPE stage;
    CVUAssetShaderObject::CODE_TYPE codeType;
    const char* source;
    const VU_UINT8* precompiledCode;
    VU_UINT32 precompiledSize;
};

// The engine's 18 built-in shaders.
extern const CVUEmbeddedShader Shader_default_vert;
extern const CVUEmbeddedShader Shader_default_frag;
extern const CVUEmbeddedShader Shader_default_rgb_frag;
extern const CVUEmbeddedShader Shader_default_YUV_frag;
extern const CVUEmbeddedShader Shader_default_YUV_separate_frag;
extern const CVUEmbeddedShader Shader_default_solid_frag;
extern const CVUEmbeddedShader Shader_default_text_vert;
extern const CVUEmbeddedShader Shader_default_text_frag;
extern const CVUEmbeddedShader Shader_sdf_text_vert;
extern const CVUEmbeddedShader Shader_sdf_text_frag;
extern const CVUEmbeddedShader Shader_effect_vert;
extern const CVUEmbeddedShader Shader_effect_blurH_frag;
extern const CVUEmbeddedShader Shader_effect_blurV_frag;
extern const CVUEmbeddedShader Shader_effect_yflip_vert;
extern const CVUEmbeddedShader Shader_effect_tint_no_alpha_frag;
extern const CVUEmbeddedShader Shader_effect_tint_frag;
extern const CVUEmbeddedShader Shader_geometryBatch_vert;
extern const CVUEmbeddedShader Shader_geometryBatch_frag;

#endif
