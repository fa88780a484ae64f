#ifndef VUGLBUFFEROBJECT_H
#define VUGLBUFFEROBJECT_H

#include "renderer/VuGLAbstractBufferObject.h"

// One GL buffer object holding the vertex or index data of a buffer asset.
// A dynamic asset without bytes gets a CPU copy that producers write through
// Map and send with Unmap. Binds and deletes go through the GL renderer's
// binding record. Runs on the drawing thread only.
class CVUGLBufferObject : public CVUGLAbstractBufferObject
{
public:
    CVUGLBufferObject();
    virtual ~CVUGLBufferObject();

    void SetUsage(unsigned int usage) { m_uUsage = usage; }
    unsigned int GetUsage() const { return m_uUsage; }

    virtual bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override;
    virtual void Unload() override;
    virtual void Use() const override;
    virtual void Generate() override;
    virtual void Free() override;
    virtual void InvalidateHandle() override;

    // Binds buffer 0 on the object's target.
    void Unbind();
    // The CPU copy, null when there is none.
    virtual void* Map() override;
    // Uploads the first bytes of the CPU copy (at most its size) at offset 0;
    // nothing without a copy or for 0 bytes.
    virtual void Unmap(VU_UINT32 byteCount) override;
    // Bytes in the CPU copy (0 when there is none).
    VU_UINT32 GetMapSize() const { return m_uMapSize; }

private:
    enum VU_BUFFER_CALL
    {
        VU_BUFFER_CALL_BIND,
        VU_BUFFER_CALL_UNBIND,
        VU_BUFFER_CALL_DELETE
    };
    void CallRenderer(VU_BUFFER_CALL call, const char* function) const;

    unsigned int m_uUsage;
    VU_UINT8* m_pMapBuffer;
    VU_UINT32 m_uMapSize;
};

#endif
