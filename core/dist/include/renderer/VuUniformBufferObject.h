#ifndef VUUNIFORMBUFFEROBJECT_H
#define VUUNIFORMBUFFEROBJECT_H

#include "renderer/VuGPUObject.h"
#include "renderer/VuUniformBufferId.h"
#include "utility/VuTypes.h"

// A set of uniform values addressed by uniform id. Always held through
// CVUSharedPtr<IVUUniformBufferObject>.
class IVUUniformBufferObject : public IVUGPUObject
{
public:
    enum VU_UNIFORM_TYPE : VU_UINT32
    {
        VU_UNIFORM_FLOAT = 0,
        VU_UNIFORM_VEC2 = 1,
        VU_UNIFORM_VEC3 = 2,
        VU_UNIFORM_VEC4 = 3,
        VU_UNIFORM_INT = 4,
        VU_UNIFORM_IVEC2 = 5,
        VU_UNIFORM_IVEC3 = 6,
        VU_UNIFORM_IVEC4 = 7,
        VU_UNIFORM_MAT2 = 8,
        VU_UNIFORM_MAT3 = 9,
        VU_UNIFORM_MAT4 = 10
    };

    virtual ~IVUUniformBufferObject() {}

    // Stores count values of the type for the uniform.
    virtual void Set(const CVUUniformBufferId& id, VU_UNIFORM_TYPE type, unsigned int count, char* data) = 0;
    virtual void Remove(const CVUUniformBufferId& id) = 0;
};

#endif
