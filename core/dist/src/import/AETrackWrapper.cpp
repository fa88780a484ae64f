/*
 * Maps an exported binding to the track attribute one number higher; a value outside POSITION to
 * CUSTOM becomes ATTRIBUTE_INVALID.
 */
#include "import/AETrackWrapper.h"

CVUTimelineTrack::ATTRIBUTE_TYPE AETrackWrapper::GetBinding(aefilter::AEBinding binding)
{
    const int value = static_cast<int>(binding);
    if (value < static_cast<int>(aefilter::POSITION) || value > static_cast<int>(aefilter::CUSTOM))
    {
        return CVUTimelineTrack::ATTRIBUTE_INVALID;
    }
    return static_cast<CVUTimelineTrack::ATTRIBUTE_TYPE>(value + 1);
}
