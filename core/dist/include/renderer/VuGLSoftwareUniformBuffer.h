#ifndef VUGLSOFTWAREUNIFORMBUFFER_H
#define VUGLSOFTWAREUNIFORMBUFFER_H

#include <vector>

#include "renderer/VuUniformBufferObject.h"

// Uniform values kept in main memory and sent, one GL call each, to the
// renderer's active program at every Use (ES 2 has no uniform buffers). The
// entries keep the order in which their ids were first set. It owns no GL
// object; the GPU-object operations do nothing. Drawing thread only.
class CVUGLSoftwareUniformBuffer : public IVUUniformBufferObject
{
public:
    // One stored value.
    struct CVUGLSoftwareUniformBufferData
    {
        CVUUniformBufferId m_id;
        VU_UNIFORM_TYPE m_eType = VU_UNIFORM_FLOAT;
        std::vector<char> m_data;
        VU_UINT32 m_uCount = 0;
    };

    CVUGLSoftwareUniformBuffer();
    virtual ~CVUGLSoftwareUniformBuffer();

    virtual bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override;
    virtual void Unload() override;
    // Uploads every value, in list order, to the active program.
    virtual void Use() const override;
    virtual void Generate() override;
    virtual void Free() override;
    virtual void InvalidateHandle() override;

    // Copies count elements of the type from data (read during the call only).
    virtual void Set(const CVUUniformBufferId& id, VU_UNIFORM_TYPE type, unsigned int count, char* data) override;
    virtual void Remove(const CVUUniformBufferId& id) override;

    const std::vector<CVUGLSoftwareUniformBufferData>& GetEntries() const { return m_entries; }

private:
    std::vector<CVUGLSoftwareUniformBufferData> m_entries;
};

#endif
