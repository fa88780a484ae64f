#ifndef AETRACKWRAPPER_H
#define AETRACKWRAPPER_H

#include "AEFilter.pb.h"
#include "animation/VuTimelineTrack.h"

// Wraps one exported track while the timeline store is built from it.
class AETrackWrapper
{
public:
    explicit AETrackWrapper(const aefilter::AETrack* track) : m_pTrack(track) {}
    virtual ~AETrackWrapper() {}

    const aefilter::AETrack* GetTrack() const { return m_pTrack; }

    // Binding n becomes attribute n + 1 (0 to 12); BINDING_MAX and anything
    // else become ATTRIBUTE_INVALID.
    static CVUTimelineTrack::ATTRIBUTE_TYPE GetBinding(aefilter::AEBinding binding);

private:
    const aefilter::AETrack* m_pTrack;
};

#endif
