/*
 * Exposes a shader program's info logs through an abstract interface.
 */
#ifndef VUSHADERPROGRAM_H
#define VUSHADERPROGRAM_H

#include "renderer/VuGPUObject.h"
#include "utility/VuString.h"

// A linked GPU shader program.
class IVUShaderProgram : public IVUGPUObject
{
public:
    // Virtual, so deleting through this type runs the implementation's destructor.
    virtual ~IVUShaderProgram() {}

    virtual CVUString GetShaderInfoLog() const = 0;
    virtual CVUString GetProgramInfoLog() const = 0;
};

#endif
