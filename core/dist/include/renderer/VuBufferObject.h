#ifndef VUBUFFEROBJECT_H
#define VUBUFFEROBJECT_H

#include "renderer/VuGPUObject.h"
#include "utility/VuTypes.h"

// Base of the GPU buffer objects. Map hands out a CPU copy of the buffer's
// data where a back end keeps one; Unmap sends the first bytes of it back.
class CVUBufferObject : public IVUGPUObject
{
public:
    CVUBufferObject() {}
    virtual ~CVUBufferObject() {}

    // The base keeps no CPU copy: null.
    virtual void* Map() { return nullptr; }
    // The base has nothing to send back.
    virtual void Unmap(VU_UINT32 byteCount) { (void)byteCount; }
};

#endif
