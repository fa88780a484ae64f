#ifndef VUEFFECT_H
#define VUEFFECT_H

#include "smartptr/VuEnableSharedFromThis.h"
#include "smartptr/VuSharedPtr.h"

class CVUAbstractCameraSceneNode;
class CVUSceneNode;
class CVUTimelineTrack;
class CVUVariant;

// A multi-pass post-processing effect applied to one scene node. So far it
// holds its owner and the flags the node's update and the renderer exchange;
// passes, targets and uniforms come with the renderer's effects.
class CVUEffect : public CVUEnableSharedFromThis<CVUEffect>
{
public:
    CVUEffect();
    virtual ~CVUEffect();

    // Moves the effect to another owner node, or detaches it (null). The
    // effect must be held by a CVUSharedPtr.
    void SetEffectOwner(CVUSceneNode* node);
    CVUSceneNode* GetEffectOwner() const { return m_pOwner; }

    // The camera the passes are drawn with (not owned), or null.
    CVUAbstractCameraSceneNode* GetCamera() const { return m_pCamera; }
    void SetCamera(CVUAbstractCameraSceneNode* camera) { m_pCamera = camera; }

    void SetNeedsUpdate(bool needsUpdate) const { m_bNeedsUpdate = needsUpdate; }
    bool GetNeedsUpdate() const { return m_bNeedsUpdate; }

    // Writes the effect's uniform values into the owner's uniform buffer.
    void SetCustomUniforms();
    // Stores a value for the uniforms the track of that id drives.
    void SetUniformValue(unsigned int id, const CVUVariant& value);
    // Binds the uniforms named like the track.
    void ConnectTimelineTrack(CVUTimelineTrack* track);

private:
    CVUEffect(const CVUEffect&) = delete;
    CVUEffect& operator=(const CVUEffect&) = delete;

    CVUSceneNode* m_pOwner;
    CVUAbstractCameraSceneNode* m_pCamera;
    mutable bool m_bNeedsUpdate;
};

#endif
