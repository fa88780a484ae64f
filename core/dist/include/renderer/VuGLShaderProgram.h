#ifndef VUGLSHADERPROGRAM_H
#define VUGLSHADERPROGRAM_H

#include <vector>

#include "renderer/VuShaderProgram.h"
#include "renderer/VuUniformBufferId.h"

class CVUAssetShaderProgram;

// One GL program built from a shader program asset. Each build compiles and
// links into a fresh GL program and swaps it in only after a successful link,
// so a failed rebuild leaves the previous program in use (status 3 when it
// was loaded). Uniform locations are cached per uniform id and emptied by
// every successful link. No GL call on construction or destruction.
class CVUGLShaderProgram : public IVUShaderProgram
{
public:
    // What a cache entry holds before its uniform was asked for.
    static constexpr int VU_LOCATION_UNKNOWN = -2;

    CVUGLShaderProgram();
    virtual ~CVUGLShaderProgram();

    virtual bool Load(const CVUSharedPtr<CVUAssetHardware>& asset) override;
    bool Load(const CVUSharedPtr<CVUAssetShaderProgram>& asset);
    // The build; the asset must be alive.
    bool Load(CVUAssetShaderProgram* asset);
    // Detaches and deletes the program's shaders.
    virtual void Unload() override;
    virtual void Use() const override;
    virtual void Generate() override;
    virtual void Free() override;
    virtual void InvalidateHandle() override;

    // From the cache; the unset id answers -1 without touching it.
    int GetUniformLocation(const CVUUniformBufferId& id);
    unsigned int GetHandle() const { return m_uHandle; }
    size_t GetCachedLocationCount() const { return m_locations.size(); }
    int GetCachedLocation(size_t id) const { return id < m_locations.size() ? m_locations[id] : VU_LOCATION_UNKNOWN; }

    // "Shader 007:\n==========\n" and the shader's info log.
    CVUString GetShaderInfoLog(unsigned int shader) const;
    // A header and the texts of every shader attached to the program.
    virtual CVUString GetShaderInfoLog() const override;
    // The link log, without a header.
    virtual CVUString GetProgramInfoLog() const override;

private:
    void FailLoad();
    static CVUString ProgramInfoLog(unsigned int program);
    // Detaches and deletes every shader attached to the program.
    static bool DeleteAttachedShaders(unsigned int program);

    std::vector<int> m_locations;
    unsigned int m_uHandle;
};

#endif
