#ifndef VUTESTSTATUSOBJECT_H
#define VUTESTSTATUSOBJECT_H

#include "renderer/VuBufferObject.h"

// A GPU object that does nothing but hold the status the test gives it, for
// tests of what counts as loaded.
class CVUTestStatusObject : public CVUBufferObject
{
public:
    bool Load(const CVUSharedPtr<CVUAssetHardware>&) override { return true; }
    void Unload() override {}
    void Use() const override {}
    void Generate() override {}
    void Free() override {}
    void InvalidateHandle() override {}
    void Force(VU_GPU_OBJECT_STATUS status) { SetStatus(status); }
};

// An asset of the kind whose GPU object is a status object.
template <class ASSET>
class CVUTestStatusAsset : public ASSET
{
public:
    CVUTestStatusObject* Object() const { return static_cast<CVUTestStatusObject*>(this->GetGPUObject().Get()); }

protected:
    CVUSharedPtr<IVUGPUObject> CreateGPUObject() const override
    {
        return CVUSharedPtr<IVUGPUObject>(new CVUTestStatusObject());
    }
};

#endif
