#ifndef VUUNIFORMBUFFERID_H
#define VUUNIFORMBUFFERID_H

#include "utility/VuString.h"
#include "utility/VuTypes.h"

// A shader uniform name interned once per process; 0xFFFFFFFF means not set.
class CVUUniformBufferId
{
public:
    CVUUniformBufferId() : m_uID(0xFFFFFFFFu) {}
    explicit CVUUniformBufferId(VU_UINT32 id) : m_uID(id) {}

    VU_UINT32 GetID() const { return m_uID; }
    // The interned name; the id must come from Generate.
    const CVUString& GetUniformName() const;

    bool operator==(const CVUUniformBufferId& other) const { return m_uID == other.m_uID; }
    bool operator!=(const CVUUniformBufferId& other) const { return m_uID != other.m_uID; }
    bool operator<(const CVUUniformBufferId& other) const { return m_uID < other.m_uID; }

    // The id of the name, interning it on first sight. UI and drawing threads
    // intern during start-up only; the tables take no lock.
    static CVUUniformBufferId Generate(const char* name);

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

private:
    VU_UINT32 m_uID;
};

#endif
