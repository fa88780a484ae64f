#ifndef VUTIMELINEPRIV_H
#define VUTIMELINEPRIV_H

#include <vector>

#include "animation/VuAbstractTimelinePriv.h"
#include "animation/VuMarkerData.h"
#include "animation/VuTimelineBackingStore.h"
#include "animation/VuTimelineTrack.h"
#include "animation/VuVariant.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuThread.h"

// The state and frame update of a key-framed timeline.
class CVUTimelinePriv : public CVUAbstractTimelinePriv
{
public:
    // One track of the timeline, bound to a node or not.
    struct TRACK_DATA
    {
        TRACK_DATA() : m_pTrack(nullptr), m_pListener(nullptr), m_pValue(new CVUVariant()), m_bLogarithmic(false) {}

        // The store's; not owned.
        CVUTimelineTrack* m_pTrack;
        // Recorded only; not owned.
        CVUThread::Listener* m_pListener;
        // Empty while unbound.
        CVUSharedPtr<CVUSceneNodeProxy> m_pNodeProxy;
        // Where the motion starts and ends; invalid when not given.
        CVUVariant m_sourceValue;
        CVUVariant m_targetValue;
        // The key values at the range's ends, while a rebasing needs them.
        CVUVariant m_startValue;
        CVUVariant m_endValue;
        // value' = (value - from) * factor + to; an invalid from plays the keys
        // unchanged, an invalid factor means 1.
        CVUVariant m_offsetFrom;
        CVUVariant m_scaleFactor;
        CVUVariant m_offsetTo;
        // The value the last frame played, kept so that a frame writes the
        // next one in place instead of allocating a new one. Shared with the
        // frame that plays it: a node's custom hook may delete the timeline
        // and still read the value it was handed.
        CVUSharedPtr<CVUVariant> m_pValue;
        // Scale tracks rebase on natural logarithms.
        bool m_bLogarithmic;
    };

    CVUTimelinePriv(VU_UINT64 start, VU_UINT64 end);
    virtual ~CVUTimelinePriv();

    // Takes the store and makes the entries (all tracks, or those the marker
    // selects).
    void Init(CVUSharedPtr<CVUTimelineBackingStore> store, CVUMarkerData* marker);

    virtual void Advance(VU_UINT64 deltaMs, VU_UINT64 walk) override;
    virtual void SeekToTime(VU_UINT64 ms) override;
    virtual void SeekToPercentage(float percentage) override;
    virtual void SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE startMode,
                               CVUAbstractTimeline::VU_FRAME_MODE endMode) override;
    virtual bool SetSourcePositions(CVUSceneNode* node, const glm::vec3& position) override;
    virtual bool ClearSourcePositions(CVUSceneNode* node) override;
    virtual bool SetTargetPositions(CVUSceneNode* node, const glm::vec3& position) override;
    virtual bool ClearTargetPositions(CVUSceneNode* node) override;

    VU_UINT32 GetTrackCount() const { return static_cast<VU_UINT32>(m_tracks.size()); }
    CVUTimelineTrack* GetTimelineTrack(unsigned int index) const;

    void SetTrackTargetNode(unsigned int trackID, CVUSceneNode* node);
    void SetTrackListener(unsigned int trackID, CVUThread::Listener* listener);
    void SetTrackSource(unsigned int trackID, const CVUVariant& value);
    void SetTrackTarget(unsigned int trackID, const CVUVariant& value);
    void SetTrackSource(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute, const CVUVariant& value);
    void SetTrackTarget(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute, const CVUVariant& value);
    void DeleteTrack(unsigned int trackID);
    bool TrackTargetNameExists(const CVUString& name) const;
    bool RemapTrackAttributes(const CVUString& name, CVUSceneNode* node, bool unmapOthers);
    void UnmapAllTracks();
    void GetOrderedTrackTargets(std::vector<CVUSceneNode*>* nodes) const;

    // The first entry of that track id, or null.
    TRACK_DATA* FindTrackByID(unsigned int trackID) const;
    void SetTrackSource(TRACK_DATA* entry, const CVUVariant& value);
    void SetTrackTarget(TRACK_DATA* entry, const CVUVariant& value);
    // Recomputes the entry's rebasing values after a change of the frame
    // modes, its source or its target.
    void UpdateCachedValuesFor(TRACK_DATA* entry, bool framesChanged, bool sourceChanged, bool targetChanged) const;
    void UpdateCachedValuesForNewFrameModes();

private:
    enum POSITION_SIDE
    {
        POSITION_SOURCE,
        POSITION_TARGET
    };

    // Gives the node's position entries the position (or, for null, no
    // value) on one side; true when the node has such an entry.
    bool SetPositions(CVUSceneNode* node, const glm::vec3* position, POSITION_SIDE side);
    void SetTrackValue(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute, const CVUVariant& value,
                       POSITION_SIDE side);
    // Writes the entry's played value (its kept one) into its node.
    void Apply(const TRACK_DATA& entry) const;
    void Trace(const TRACK_DATA& entry, const CVUVariant& value, const CVUVariant& original) const;

    std::vector<TRACK_DATA*> m_tracks;
    CVUSharedPtr<CVUTimelineBackingStore> m_pBackingStore;
    CVUAbstractTimeline::VU_FRAME_MODE m_startFrameMode;
    CVUAbstractTimeline::VU_FRAME_MODE m_endFrameMode;
    // The value as read, kept between frames for the trace.
    CVUVariant m_original;
};

#endif
