#ifndef VUUNIFORMBUFFERID_H
#define VUUNIFORMBUFFERID_H

#include <vector>

#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUCapabilities;

// A shader uniform name interned once per process; 0xFFFFFFFF means not set.
class CVUUniformBufferId
{
public:
    CVUUniformBufferId() : m_uID(0xFFFFFFFFu) {}
    explicit CVUUniformBufferId(VU_UINT32 id) : m_uID(id) {}

    VU_UINT32 GetID() const { return m_uID; }
    // The interned name; empty for an id that was never generated.
    const CVUString& GetUniformName() const;

    bool operator==(const CVUUniformBufferId& other) const { return m_uID == other.m_uID; }
    bool operator!=(const CVUUniformBufferId& other) const { return m_uID != other.m_uID; }
    bool operator<(const CVUUniformBufferId& other) const { return m_uID < other.m_uID; }

    // The id of the name, interning it on first sight. UI and drawing threads
    // intern during start-up only; the tables take no lock.
    static CVUUniformBufferId Generate(const char* name);
    // Interns the per-unit ids (texture matrix and sampler of each unit) once,
    // for the texture units of the render system's capabilities.
    static void Init();
    // The same from the given capabilities (the render system, while it is
    // being created).
    static void Init(const CVUCapabilities* capabilities);
    // Entry i is the name of id i.
    static const std::vector<CVUString>& GetUniformBufferStringStore();

    // The built-in uniforms, interned during static initialisation in this
    // order (ids 0 to 9).
    static const CVUUniformBufferId s_VuMatricesID;
    static const CVUUniformBufferId s_VuNormalMatrixID;
    static const CVUUniformBufferId s_VuMVMatrixID;
    static const CVUUniformBufferId s_VuMVPMatrixID;
    static const CVUUniformBufferId s_VuCameraMatrixID;
    static const CVUUniformBufferId s_VuModelMatrixID;
    static const CVUUniformBufferId s_VuMeshMatrixID;
    static const CVUUniformBufferId s_VuAlphaID;
    static const CVUUniformBufferId s_VuColorID;
    static const CVUUniformBufferId s_VuViewportSizeID;

    // Per texture unit: "VuTextureMatrix<i>" and "VuTexture<i>".
    static std::vector<CVUUniformBufferId> s_VuTextureMatrixID;
    static std::vector<CVUUniformBufferId> s_VuTextureID;

private:
    VU_UINT32 m_uID;
};

#endif
