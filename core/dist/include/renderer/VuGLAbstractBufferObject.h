#ifndef VUGLABSTRACTBUFFEROBJECT_H
#define VUGLABSTRACTBUFFEROBJECT_H

#include "renderer/VuBufferObject.h"

// Base of every GL object that is one GL name with one binding target: the
// buffer, framebuffer and 2-D texture objects. No GL call is made here.
class CVUGLAbstractBufferObject : public CVUBufferObject
{
public:
    explicit CVUGLAbstractBufferObject(unsigned int handle) : m_uHandle(handle), m_uTarget(0) {}
    virtual ~CVUGLAbstractBufferObject() {}

    virtual void SetTarget(unsigned int target) { m_uTarget = target; }
    virtual unsigned int GetTarget() const { return m_uTarget; }
    virtual unsigned int GetHandle() const { return m_uHandle; }

protected:
    unsigned int m_uHandle;
    unsigned int m_uTarget;
};

#endif
