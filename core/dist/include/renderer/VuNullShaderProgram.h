/*
 * Answers the load, use and free calls and both log getters of a shader program through the
 * IVUShaderProgram interface, so callers can treat it like a real program without a GL context.
 */
#ifndef VUNULLSHADERPROGRAM_H
#define VUNULLSHADERPROGRAM_H

#include "renderer/VuShaderProgram.h"

// The null back end's shader program: compiles nothing, logs nothing.
class CVUNullShaderProgram : public IVUShaderProgram
{
public:
    CVUNullShaderProgram();
    virtual ~CVUNullShaderProgram();

    virtual bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override;
    virtual void Unload() override;
    virtual void Use() const override;
    virtual void Generate() override;
    virtual void Free() override;
    virtual void InvalidateHandle() override;

    virtual CVUString GetShaderInfoLog() const override;
    virtual CVUString GetProgramInfoLog() const override;
};

#endif
