#ifndef VUNULLSOFTWAREUNIFORMBUFFER_H
#define VUNULLSOFTWAREUNIFORMBUFFER_H

#include <map>
#include <vector>

#include "renderer/VuUniformBufferObject.h"

// The null back end's uniform buffer: uploads nothing, but keeps what is set
// on it so that scene logic running without GL can be inspected.
class CVUNullSoftwareUniformBuffer : public IVUUniformBufferObject
{
public:
    CVUNullSoftwareUniformBuffer();
    virtual ~CVUNullSoftwareUniformBuffer();

    virtual bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override;
    virtual void Unload() override;
    virtual void Use() const override;
    virtual void Generate() override;
    virtual void Free() override;
    virtual void InvalidateHandle() override;

    virtual void Set(const CVUUniformBufferId& id, VU_UNIFORM_TYPE type, unsigned int count, char* data) override;
    virtual void Remove(const CVUUniformBufferId& id) override;

    // The bytes last set for the uniform, or null; type and count when asked.
    const std::vector<char>* Get(const CVUUniformBufferId& id, VU_UNIFORM_TYPE* type = nullptr,
                                 unsigned int* count = nullptr) const;
    // The first float set for the uniform, or fallback when it holds none.
    float GetFloat(const CVUUniformBufferId& id, float fallback = 0.0f) const;

    // Bytes of one element of the type (0 for an unknown type).
    static unsigned int GetElementSize(VU_UNIFORM_TYPE type);

private:
    struct Entry
    {
        VU_UNIFORM_TYPE type;
        unsigned int count;
        std::vector<char> data;
    };

    std::map<CVUUniformBufferId, Entry> m_values;
};

#endif
