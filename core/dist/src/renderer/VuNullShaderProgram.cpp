/*
 * Takes the place of a shader program without compiling or linking: loading reports success
 * whatever the asset, using it has no effect, and both logs are default-constructed strings.
 */
#include "renderer/VuNullShaderProgram.h"

CVUNullShaderProgram::CVUNullShaderProgram() {}

CVUNullShaderProgram::~CVUNullShaderProgram() {}

bool CVUNullShaderProgram::Load(const CVUSharedPtr<CVUAssetHardware>&)
{
    return true;
}

void CVUNullShaderProgram::Unload() {}

void CVUNullShaderProgram::Use() const {}

void CVUNullShaderProgram::Generate() {}

void CVUNullShaderProgram::Free() {}

void CVUNullShaderProgram::InvalidateHandle() {}

CVUString CVUNullShaderProgram::GetShaderInfoLog() const
{
    return CVUString();
}

CVUString CVUNullShaderProgram::GetProgramInfoLog() const
{
    return CVUString();
}
