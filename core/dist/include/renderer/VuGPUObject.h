#ifndef VUGPUOBJECT_H
#define VUGPUOBJECT_H

#include "smartptr/VuSharedPtr.h"

class CVUAssetHardware;

// What a GPU object holds: no GL name yet, a name without content, loaded
// content, or a reload that failed on loaded content (the earlier content is
// kept and stays usable). Loads run synchronously on the drawing thread, so
// nothing is ever "in progress".
enum VU_GPU_OBJECT_STATUS
{
    VU_GPU_OBJECT_STATUS_NO_HANDLE = 0,
    VU_GPU_OBJECT_STATUS_HANDLE = 1,
    VU_GPU_OBJECT_STATUS_LOADED = 2,
    VU_GPU_OBJECT_STATUS_RELOAD_FAILED = 3
};

// An object that lives on the GPU. Every operation runs on the drawing thread;
// asset code reaches them only through GPU events. A destructor never deletes
// a GL name: only Free does.
class IVUGPUObject
{
public:
    IVUGPUObject() : m_eStatus(VU_GPU_OBJECT_STATUS_NO_HANDLE) {}
    virtual ~IVUGPUObject() {}

    // Uploads the asset's current content.
    virtual bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) = 0;
    virtual void Unload() = 0;
    virtual void Use() const = 0;
    // Creates the GL name.
    virtual void Generate() = 0;
    // Deletes the GL name.
    virtual void Free() = 0;
    // Forgets the GL name without deleting it (the context is gone).
    virtual void InvalidateHandle() = 0;

    VU_GPU_OBJECT_STATUS GetStatus() const { return m_eStatus; }
    // Statuses 2 and 3 hold content that can be drawn.
    bool IsUsable() const
    {
        return m_eStatus == VU_GPU_OBJECT_STATUS_LOADED || m_eStatus == VU_GPU_OBJECT_STATUS_RELOAD_FAILED;
    }

protected:
    void SetStatus(VU_GPU_OBJECT_STATUS status) { m_eStatus = status; }

private:
    IVUGPUObject(const IVUGPUObject&) = delete;
    IVUGPUObject& operator=(const IVUGPUObject&) = delete;

    VU_GPU_OBJECT_STATUS m_eStatus;
};

#endif
