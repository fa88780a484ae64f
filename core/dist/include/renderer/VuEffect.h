#ifndef VUEFFECT_H
#define VUEFFECT_H

#include <vector>

#include <glm/mat4x4.hpp>

#include "animation/VuVariant.h"
#include "renderer/VuUniformBufferId.h"
#include "renderer/VuUniformBufferObject.h"
#include "smartptr/VuEnableSharedFromThis.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAbstractCameraSceneNode;
class CVUAssetShaderProgram;
class CVUMaterial;
class CVUMesh;
class CVUOffscreenRenderTarget;
class CVURenderTarget;
class CVUSceneNode;
class CVUTimelineTrack;

// One configured uniform of an effect: its interned id, the name of the
// timeline track that drives it ("NoAE" for none), its type (float, vec3 and
// int are written), its element count and its initial value.
struct EffectUniform
{
    EffectUniform() : m_eType(IVUUniformBufferObject::VU_UNIFORM_FLOAT), m_uCount(1) {}

    CVUUniformBufferId m_id;
    CVUString m_name;
    IVUUniformBufferObject::VU_UNIFORM_TYPE m_eType;
    VU_UINT32 m_uCount;
    CVUVariant m_value;
};

// The live value of one uniform and the id of the track connected to it
// (-1 for none).
struct EffectUniformVariable
{
    EffectUniformVariable() : m_count(1), m_trackId(-1) {}

    CVUVariant m_value;
    VU_INT32 m_count;
    VU_INT32 m_trackId;
};

// A multi-pass post-processing effect applied to one scene node: the node
// (with its draw children) is drawn into an off-screen target, each pass draws
// the effect's quad sampling the previous pass's target into the next one with
// its own program, and the node itself is drawn with the last pass's material.
// Always held by a CVUSharedPtr (the owner's effect list holds one). Used on
// the drawing thread only.
class CVUEffect : public CVUEnableSharedFromThis<CVUEffect>
{
public:
    struct EFFECT_CONFIG
    {
        EFFECT_CONFIG()
            : m_uPassCount(0),
              m_uWidth(0),
              m_uHeight(0),
              m_uReferenceWidth(0),
              m_uReferenceHeight(0),
              m_bIsTextLayer(false),
              m_pCamera(nullptr)
        {
        }

        VU_UINT32 m_uPassCount;
        VU_UINT32 m_uWidth;
        VU_UINT32 m_uHeight;
        // The step sizes whose reciprocals feed "widthstep" and "heightstep".
        VU_UINT32 m_uReferenceWidth;
        VU_UINT32 m_uReferenceHeight;
        std::vector<CVUString> m_programNames;
        std::vector<EffectUniform> m_uniforms;
        bool m_bIsTextLayer;
        // Copies share it; the effect deletes the one SetEffect took.
        CVUAbstractCameraSceneNode* m_pCamera;
    };

    CVUEffect();
    // Deletes the configuration's camera.
    virtual ~CVUEffect();

    // Configures the passes and makes the node the owner. A configuration
    // without passes is refused with an error, leaving everything as it was.
    bool SetEffect(CVUSceneNode* node, const EFFECT_CONFIG& config);
    // Gives the previous owner back its material and mesh, then attaches the
    // effect to the node (null detaches it).
    void SetEffectOwner(CVUSceneNode* node);
    CVUSceneNode* GetEffectOwner() const { return m_pOwner; }
    // Rebuilds the targets (the first one colour and depth) and materials.
    void ResetEffectSize(int width, int height);
    // Switches the owner between drawing through the effect and drawing
    // itself; nothing without an owner or when unchanged.
    void Enable(bool enabled);
    bool IsEnabled() const { return m_bEnabled; }

    // Sets the uniforms connected to the track of that id.
    void SetUniformValue(unsigned int id, const CVUVariant& value);
    // Ignored for an index past the uniforms.
    void SetUniformValueDirect(unsigned int index, const CVUVariant& value);
    const CVUVariant* GetUniformValue(unsigned int index) const;
    // Writes the uniform values into the owner's uniform buffer.
    void SetCustomUniforms();
    // Connects the uniforms named like the track.
    void ConnectTimelineTrack(CVUTimelineTrack* track);

    // 0: the owner's earlier material; 1 to pass count: pass material i - 1;
    // beyond: null.
    CVUSharedPtr<CVUMaterial> GetMaterial(unsigned int index) const;
    // Pass target i, or the owner's render target past the passes.
    CVUSharedPtr<CVURenderTarget> GetRenderTarget(unsigned int index) const;
    // Ignored for an index past the pass targets.
    void SetRenderTarget(const CVUSharedPtr<CVUOffscreenRenderTarget>& target, unsigned int index);
    const CVUSharedPtr<CVUMesh>& GetMesh() const { return m_pMesh; }
    const EFFECT_CONFIG& GetConfig() const { return m_config; }
    CVUAbstractCameraSceneNode* GetCamera() const { return m_config.m_pCamera; }
    // A camera the effect does not own (SetEffect's camera is owned).
    void SetCamera(CVUAbstractCameraSceneNode* camera);
    const glm::mat4& GetTransform() const { return m_transform; }
    void SetTransform(glm::mat4& transform) { m_transform = transform; }

    void SetNeedsUpdate(bool needsUpdate) const { m_bNeedsUpdate = needsUpdate; }
    bool GetNeedsUpdate() const { return m_bNeedsUpdate; }

private:
    CVUEffect(const CVUEffect&) = delete;
    CVUEffect& operator=(const CVUEffect&) = delete;

    // The last pass's material, which the owner draws with.
    CVUSharedPtr<CVUMaterial> GetLastPassMaterial() const;
    // The translation of a text layer's mesh, compensated.
    void UpdateTextLayerTransform();
    // A transparent colour target, cleared when pushed.
    static CVUSharedPtr<CVUOffscreenRenderTarget> CreatePassTarget(VU_UINT32 type, VU_UINT32 width, VU_UINT32 height);
    // A material with the program, sampling the target's colour in slot 0.
    static CVUSharedPtr<CVUMaterial> CreatePassMaterial(const CVUSharedPtr<CVUAssetShaderProgram>& program,
                                                        const CVUSharedPtr<CVUOffscreenRenderTarget>& source);

    CVUSceneNode* m_pOwner;
    EFFECT_CONFIG m_config;
    CVUSharedPtr<CVUMesh> m_pMesh;
    std::vector<CVUSharedPtr<CVUMaterial> > m_passMaterials;
    std::vector<CVUSharedPtr<CVUOffscreenRenderTarget> > m_passTargets;
    std::vector<EffectUniformVariable> m_uniformValues;
    glm::mat4 m_transform;
    mutable bool m_bNeedsUpdate;
    bool m_bEnabled;
    CVUSharedPtr<CVUMaterial> m_pOwnerMaterial;
    CVUSharedPtr<CVURenderTarget> m_pOwnerRenderTarget;
    CVUSharedPtr<CVUMesh> m_pOwnerMesh;
    bool m_bOwnsCamera;
};

#endif
