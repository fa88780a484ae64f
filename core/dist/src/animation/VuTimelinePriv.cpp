/*
 * Plays a time range of a backing store's tracks on scene nodes. Init makes one entry for each
 * track the marker takes in, and the binding methods tie entries to nodes. Advance, called per
 * frame or with a step of 0 by the seeks, moves the clock, reads each bound track, shifts and
 * scales the value and hands it to the node. The shift and scale come from UpdateCachedValuesFor,
 * which must run whenever a source, a target or the frame modes change. Reaching the end of the
 * play direction calls Complete.
 */
#include "animation/VuTimelinePriv.h"

#include <cmath>
#include <cstdlib>

#include <glm/common.hpp>

#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"

namespace
{
const char* const LOG_TAG = "CVUTimeline";
const char* const TRACE_TAG = "Timeline Tracker";
// The extent below which UpdateCachedValuesFor treats a motion as flat, where dividing by it would
// be useless.
const float EPSILON = 1.1920929e-7f;

// "%6d" takes an int; the times of a timeline fit it in practice.
int TraceTime(VU_UINT64 time)
{
    return static_cast<int>(time);
}

bool IsPositionAttribute(CVUTimelineTrack::ATTRIBUTE_TYPE attribute)
{
    return attribute == CVUTimelineTrack::ATTRIBUTE_POSITION ||
           attribute == CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_X ||
           attribute == CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_Y ||
           attribute == CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_Z;
}

// The part of a position a position entry of that attribute takes.
CVUVariant PositionValueFor(CVUTimelineTrack::ATTRIBUTE_TYPE attribute, const glm::vec3& position)
{
    // For the position (10, 20, 30) an entry for Y alone gets the float 20, while a whole position
    // entry gets the vector. Callers check IsPositionAttribute first, as the default case hands
    // out the vector for any other attribute.
    switch (attribute)
    {
    case CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_X:
        return CVUVariant(position.x);
    case CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_Y:
        return CVUVariant(position.y);
    case CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_Z:
        return CVUVariant(position.z);
    default:
        return CVUVariant(position);
    }
}

// Whether a track belongs to the range start..end of a marker that selects no
// tracks: its keys span a stretch of time that overlaps the range, or touch a
// range of no length. A track of one key holds one value everywhere and belongs
// to every range. Another marker's tracks stay as that marker posed them: a
// scroll bar's "ScrollStart" does not undo what "ThumbSize" set.
bool AnimatesWithin(const CVUTimelineTrack& track, VU_UINT64 start, VU_UINT64 end)
{
    const VU_UINT32 count = track.GetKeytimeCount();
    if (count <= 1)
    {
        return true;
    }
    const VU_UINT64 first = track.GetKeytime(0)->GetAbsoluteTime();
    const VU_UINT64 last = track.GetKeytime(count - 1)->GetAbsoluteTime();
    // The comparisons are strict, so merely touching is not enough here: for a marker 500..1000, a
    // track with keys from 0 to 500 is left out and one from 400 to 600 is taken.
    if (first < end && start < last)
    {
        return true;
    }
    // When either stretch has no length, touching counts. A marker that stands at 500 takes the
    // track from 0 to 500, which the strict test above would refuse.
    return (start == end || first == last) && first <= end && start <= last;
}

bool IsBoundTo(const CVUTimelinePriv::TRACK_DATA& entry, const CVUSceneNode* node)
{
    return entry.m_pNodeProxy && entry.m_pNodeProxy->m_pNode == node;
}
}  // namespace

// With these defaults a target value shifts the whole motion so that it ends there, and a source
// value alone changes nothing. Honouring a source needs an absolute start, set with SetFrameModes.
CVUTimelinePriv::CVUTimelinePriv(VU_UINT64 start, VU_UINT64 end)
    : CVUAbstractTimelinePriv(start, end), m_startFrameMode(CVUAbstractTimeline::VU_FRAME_MODE_RELATIVE),
      m_endFrameMode(CVUAbstractTimeline::VU_FRAME_MODE_ABSOLUTE)
{
}

CVUTimelinePriv::~CVUTimelinePriv()
{
    // The entries point at tracks the store owns, so they go first and the reference that keeps
    // the store alive is dropped last. The tracks themselves are not deleted here.
    for (TRACK_DATA* entry : m_tracks)
    {
        delete entry;
    }
    m_tracks.clear();
    m_pBackingStore.Reset();
}

// Fills the entry list from the store. Without a marker all tracks found are taken; a marker with
// selections takes those that match one, and a marker without selections takes those that move
// within the range. A null store leaves the timeline stopped and without entries.
void CVUTimelinePriv::Init(CVUSharedPtr<CVUTimelineBackingStore> store, CVUMarkerData* marker)
{
    m_pBackingStore = store;
    m_eStatus = CVUAbstractTimeline::STATUS_STOPPED;
    m_eDirection = CVUAbstractTimeline::DIRECTION_FORWARD;
    if (!m_pBackingStore)
    {
        return;
    }
    // This only warns: the range is kept as it is. The total is the one Finalize computed, so a
    // store that was not finalized reports 0 here.
    if (m_pBackingStore->GetTotalTime() < m_uEndTime)
    {
        VU_LOG("CVUTimelinePriv::Init", VU_LOG_SEVERITY_WARNING,
               "Timeline marker '%s' is outside the backing store's allocated range",
               marker != nullptr ? marker->GetName().GetData() : "");
    }

    const VU_UINT32 count = m_pBackingStore->GetTrackCount();
    for (VU_UINT32 id = 0; id < count; ++id)
    {
        // Tracks are asked for by id, not by position, so ids are expected to run from 0 to the
        // count less one. An id without a track is skipped.
        CVUTimelineTrack* track = m_pBackingStore->GetTrack(id);
        if (track == nullptr)
        {
            continue;
        }
        bool take = marker == nullptr ||
                    (marker->GetTrackSelections().empty() && AnimatesWithin(*track, m_uStartTime, m_uEndTime));
        if (!take && marker != nullptr && !marker->GetTrackSelections().empty())
        {
            for (const CVUTimelineTrack::TRACK_IDENTIFIER& selection : marker->GetTrackSelections())
            {
                // A selection names a target and an attribute together, so a marker can take a
                // node's opacity and leave its position alone.
                if (selection.targetID == track->GetTargetID() && selection.attribute == track->GetAttribute())
                {
                    take = true;
                    break;
                }
            }
        }
        if (take)
        {
            TRACK_DATA* entry = new TRACK_DATA();
            entry->m_pTrack = track;
            m_tracks.push_back(entry);
            // No source or target is set yet, so with the default modes nothing is shifted; this
            // call mainly records whether the attribute is worked on in logarithms.
            UpdateCachedValuesFor(entry, true, true, true);
        }
    }
}

// ---- Frame update -------------------------------------------------------------

void CVUTimelinePriv::Advance(VU_UINT64 deltaMs, VU_UINT64)
{
    // A step of 0 passes even while stopped, because the seeks use it to pose the nodes at the new
    // time.
    if (deltaMs > 0 && m_eStatus != CVUAbstractTimeline::STATUS_PLAYING)
    {
        return;  // nothing moves while stopped
    }
    bool finished = false;
    if (m_eDirection == CVUAbstractTimeline::DIRECTION_FORWARD)
    {
        m_uCurrentTime += deltaMs;
        // An overshoot is cut to the end, so the last pose is exactly the end key's: from 980 a
        // step of 50 in a range ending at 1000 lands on 1000. Equality counts as finished, so a
        // seek onto the end completes too.
        if (m_uCurrentTime >= m_uEndTime)
        {
            m_uCurrentTime = m_uEndTime;
            finished = true;
        }
        if (m_bTrace && m_uCurrentTime == m_uStartTime)
        {
            VU_LOG(TRACE_TAG, VU_LOG_SEVERITY_DEBUG, "%6d - START", TraceTime(m_uCurrentTime));
        }
    }
    else if (m_uCurrentTime < deltaMs)
    {
        // Compared before subtracting, so the time never wraps.
        m_uCurrentTime = m_uStartTime;
        finished = true;
    }
    else
    {
        m_uCurrentTime -= deltaMs;
        if (m_uCurrentTime <= m_uStartTime)
        {
            m_uCurrentTime = m_uStartTime;
            finished = true;
        }
    }

    // A node's own code (a custom value, a change hook) may delete the
    // timeline, stop or restart it, or delete its tracks: the frame goes on
    // only while the watch holds, and takes the tracks by index.
    CVUCourse::Watch watch(m_course);
    for (size_t i = 0; i < m_tracks.size(); ++i)
    {
        const TRACK_DATA* entry = m_tracks[i];
        // An entry bound to no node is passed over and its track is not read, but it does not hold
        // up the end of the timeline.
        if (!entry->m_pNodeProxy)
        {
            continue;
        }
        CVUVariant& value = *entry->m_pValue;
        // The value is read afresh from the keys on each pass, so the shift and scale below do not
        // pile up from frame to frame.
        entry->m_pTrack->ReadStream(m_uCurrentTime, value);
        if (m_bTrace)
        {
            m_original = value;
        }
        // The order matters: the pinned key value is taken off first, so the scale stretches
        // around that point, and then the wanted value is added. With from 100, factor 0.6 and to
        // 80, a key value of 50 becomes -50, -30 and finally 50.
        if (entry->m_offsetFrom.IsValid())
        {
            if (entry->m_bLogarithmic)
            {
                value.ReplaceByLog();
            }
            value -= entry->m_offsetFrom;
            if (entry->m_scaleFactor.IsValid())
            {
                value *= entry->m_scaleFactor;
            }
            value += entry->m_offsetTo;
            if (entry->m_bLogarithmic)
            {
                // Undoes the logarithm taken above, so that the node gets a plain scale again.
                value.ReplaceByExp();
            }
        }
        if (m_bTrace)
        {
            Trace(*entry, value, m_original);
        }
        Apply(*entry);
        // When the watch no longer holds, the entry and the timeline itself may be gone, so the
        // method leaves without touching a member and without calling Complete.
        if (!watch.Holds())
        {
            return;
        }
    }

    if (!finished)
    {
        return;
    }
    if (m_bTrace)
    {
        VU_LOG(TRACE_TAG, VU_LOG_SEVERITY_DEBUG, "%6d - COMPLETE", TraceTime(m_uCurrentTime));
    }
    // Runs after all entries are applied, so the nodes already stand in their final pose when
    // completion is announced. It comes last because nothing here relies on the timeline
    // afterwards.
    Complete();
}

// The attribute decides how the value is read, so the track must deliver the matching type: a
// vector for position, scale and anchor point, a quaternion for orientation, an int for
// visibility. An invalid or unknown attribute is ignored.
void CVUTimelinePriv::Apply(const TRACK_DATA& entry) const
{
    CVUSceneNodeProxy& proxy = *entry.m_pNodeProxy;
    const CVUVariant& value = *entry.m_pValue;
    switch (entry.m_pTrack->GetAttribute())
    {
    case CVUTimelineTrack::ATTRIBUTE_POSITION:
        proxy.SetPosition(value.GetAsFloatVector());
        break;
    case CVUTimelineTrack::ATTRIBUTE_ROTATION_X:
        proxy.SetRotationX(value.GetAsFloat());
        break;
    case CVUTimelineTrack::ATTRIBUTE_ROTATION_Y:
        proxy.SetRotationY(value.GetAsFloat());
        break;
    case CVUTimelineTrack::ATTRIBUTE_ROTATION_Z:
        proxy.SetRotationZ(value.GetAsFloat());
        break;
    case CVUTimelineTrack::ATTRIBUTE_ORIENTATION:
        proxy.SetOrientation(value.GetAsQuaternion());
        break;
    case CVUTimelineTrack::ATTRIBUTE_SCALE:
        proxy.SetScale(value.GetAsFloatVector());
        break;
    case CVUTimelineTrack::ATTRIBUTE_OPACITY:
        proxy.SetOpacity(value.GetAsFloat());
        break;
    case CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_X:
        proxy.SetPositionX(value.GetAsFloat());
        break;
    case CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_Y:
        proxy.SetPositionY(value.GetAsFloat());
        break;
    case CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_Z:
        proxy.SetPositionZ(value.GetAsFloat());
        break;
    case CVUTimelineTrack::ATTRIBUTE_IS_VISIBLE:
        // Any number other than 0 shows the node.
        if (value.GetAsInt() != 0)
        {
            proxy.Show();
        }
        else
        {
            proxy.Hide();
        }
        break;
    case CVUTimelineTrack::ATTRIBUTE_ANCHOR_POINT:
        proxy.SetAnchorPoint(value.GetAsFloatVector());
        break;
    case CVUTimelineTrack::ATTRIBUTE_CUSTOM:
    {
        // The node's hook is handed the kept value itself and may delete the
        // timeline (and this entry) with it: the value is held until the hook
        // returns. Every other attribute is read from the value before the
        // node is called.
        const CVUSharedPtr<CVUVariant> held(entry.m_pValue);
        proxy.SetInternalCustomTimelineValue(entry.m_pTrack->GetTrackID(), *held);
        break;
    }
    case CVUTimelineTrack::ATTRIBUTE_INVALID:
    default:
        break;
    }
}

// Logs the value about to be applied beside the one read from the keys, so that the effect of
// shift and scale can be seen. Orientation and custom values produce no line.
void CVUTimelinePriv::Trace(const TRACK_DATA& entry, const CVUVariant& value, const CVUVariant& original) const
{
    const int time = TraceTime(m_uCurrentTime);
    const char* name = entry.m_pTrack->GetAttributeName();
    switch (entry.m_pTrack->GetAttribute())
    {
    case CVUTimelineTrack::ATTRIBUTE_POSITION:
    case CVUTimelineTrack::ATTRIBUTE_SCALE:
    case CVUTimelineTrack::ATTRIBUTE_ANCHOR_POINT:
    {
        const glm::vec3 v = value.GetAsFloatVector();
        const glm::vec3 o = original.GetAsFloatVector();
        VU_LOG(TRACE_TAG, VU_LOG_SEVERITY_DEBUG,
               "%6d - %10s - x/y/z:%6.2f, %6.2f, %6.2f (original x/y/z: %6.2f, %6.2f, %6.2f)", time, name, v.x, v.y,
               v.z, o.x, o.y, o.z);
        break;
    }
    case CVUTimelineTrack::ATTRIBUTE_ROTATION_X:
    case CVUTimelineTrack::ATTRIBUTE_ROTATION_Y:
    case CVUTimelineTrack::ATTRIBUTE_ROTATION_Z:
    case CVUTimelineTrack::ATTRIBUTE_OPACITY:
    case CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_X:
    case CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_Y:
    case CVUTimelineTrack::ATTRIBUTE_SEP_POSITION_Z:
        VU_LOG(TRACE_TAG, VU_LOG_SEVERITY_DEBUG, "%6d - %10s - %6.2f (original: %6.2f)", time, name,
               value.GetAsFloat(), original.GetAsFloat());
        break;
    case CVUTimelineTrack::ATTRIBUTE_IS_VISIBLE:
        VU_LOG(TRACE_TAG, VU_LOG_SEVERITY_DEBUG, "%6d - %10s - %6d", time, name, value.GetAsInt());
        break;
    default:
        break;
    }
}

// ---- Seeking and frame modes -------------------------------------------------

void CVUTimelinePriv::SeekToTime(VU_UINT64 ms)
{
    const VU_UINT64 total = m_uEndTime - m_uStartTime;
    m_uCurrentTime = m_uStartTime + (ms < total ? ms : total);
    // Cleared before Advance, because the seek begins a new pose; if it lands on the end of the
    // play direction, Advance calls Complete again.
    m_bRestsCompleted = false;
    Advance(0, 0);
}

// Small overshoots are tolerated: anything above -0.5 and below 1.5 is clamped to 0..1. NaN and
// values beyond those limits abort the process. In a range of 1000 ms, 0.25 stands for 250 ms
// after the start.
void CVUTimelinePriv::SeekToPercentage(float percentage)
{
    if (std::isnan(percentage) || percentage <= -0.5f)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: The percentage value [%f] must be larger than 0.0.",
               static_cast<double>(percentage));
        abort();
    }
    if (percentage >= 1.5f)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL, "Assertion failed: The percentage value [%f] must be smaller than 1.0.",
               static_cast<double>(percentage));
        abort();
    }
    const float fraction = glm::clamp(percentage, 0.0f, 1.0f);
    const VU_UINT64 total = m_uEndTime - m_uStartTime;
    // In single precision a long range may round up past its end.
    const float offset = fraction * static_cast<float>(total);
    // At 1.0 the offset equals the rounded total, and the exact integer total is used instead. The
    // clock then hits the end precisely, which Advance needs in order to see the timeline as
    // finished.
    m_uCurrentTime = m_uStartTime + (offset < static_cast<float>(total) ? static_cast<VU_UINT64>(offset) : total);
    m_bRestsCompleted = false;
    Advance(0, 0);
}

void CVUTimelinePriv::SetFrameModes(CVUAbstractTimeline::VU_FRAME_MODE startMode,
                                    CVUAbstractTimeline::VU_FRAME_MODE endMode)
{
    // One of the two ends must be absolute, since that is the end a motion gets pinned to. Asking
    // for two relative ends aborts the process.
    if (startMode != CVUAbstractTimeline::VU_FRAME_MODE_ABSOLUTE && endMode != CVUAbstractTimeline::VU_FRAME_MODE_ABSOLUTE)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
               "Assertion failed: Setting both the start and end frame's mode to RELATIVE is not supported.");
        abort();
    }
    // Equal modes are skipped, as the cached values of every entry would come out the same.
    if (startMode != m_startFrameMode || endMode != m_endFrameMode)
    {
        m_startFrameMode = startMode;
        m_endFrameMode = endMode;
        UpdateCachedValuesForNewFrameModes();
    }
}

// ---- Entries and binding -----------------------------------------------------

CVUTimelineTrack* CVUTimelinePriv::GetTimelineTrack(unsigned int index) const
{
    return index < m_tracks.size() ? m_tracks[index]->m_pTrack : nullptr;
}

// The first entry with the id is returned, null if the timeline took no such track. The setters by
// id do nothing in that case.
CVUTimelinePriv::TRACK_DATA* CVUTimelinePriv::FindTrackByID(unsigned int trackID) const
{
    for (TRACK_DATA* entry : m_tracks)
    {
        if (entry->m_pTrack->GetTrackID() == trackID)
        {
            return entry;
        }
    }
    return nullptr;
}

void CVUTimelinePriv::SetTrackTargetNode(unsigned int trackID, CVUSceneNode* node)
{
    TRACK_DATA* entry = FindTrackByID(trackID);
    if (entry == nullptr)
    {
        return;
    }
    if (node != nullptr)
    {
        // The entry keeps the node's proxy, not the node, and IsBoundTo compares through it.
        // Resetting the proxy unbinds the entry, and Advance then skips it.
        entry->m_pNodeProxy = node->GetSceneNodeProxy();
    }
    else
    {
        entry->m_pNodeProxy.Reset();
    }
}

void CVUTimelinePriv::SetTrackListener(unsigned int trackID, CVUThread::Listener* listener)
{
    if (TRACK_DATA* entry = FindTrackByID(trackID))
    {
        entry->m_pListener = listener;
    }
}

void CVUTimelinePriv::SetTrackSource(unsigned int trackID, const CVUVariant& value)
{
    if (TRACK_DATA* entry = FindTrackByID(trackID))
    {
        SetTrackSource(entry, value);
    }
}

void CVUTimelinePriv::SetTrackTarget(unsigned int trackID, const CVUVariant& value)
{
    if (TRACK_DATA* entry = FindTrackByID(trackID))
    {
        SetTrackTarget(entry, value);
    }
}

// Serves every attribute, not positions alone, although the side is named for them. All entries
// bound to the node with this attribute are changed.
void CVUTimelinePriv::SetTrackValue(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                                    const CVUVariant& value, POSITION_SIDE side)
{
    for (TRACK_DATA* entry : m_tracks)
    {
        if (IsBoundTo(*entry, node) && entry->m_pTrack->GetAttribute() == attribute)
        {
            if (side == POSITION_SOURCE)
            {
                SetTrackSource(entry, value);
            }
            else
            {
                SetTrackTarget(entry, value);
            }
        }
    }
}

void CVUTimelinePriv::SetTrackSource(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                                     const CVUVariant& value)
{
    SetTrackValue(node, attribute, value, POSITION_SOURCE);
}

void CVUTimelinePriv::SetTrackTarget(CVUSceneNode* node, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                                     const CVUVariant& value)
{
    SetTrackValue(node, attribute, value, POSITION_TARGET);
}

// Only the entry goes; the track stays in the store for other timelines. The return right after
// erase is needed because the iterator is no longer valid.
void CVUTimelinePriv::DeleteTrack(unsigned int trackID)
{
    for (std::vector<TRACK_DATA*>::iterator it = m_tracks.begin(); it != m_tracks.end(); ++it)
    {
        if ((*it)->m_pTrack->GetTrackID() == trackID)
        {
            delete *it;
            m_tracks.erase(it);
            return;
        }
    }
}

bool CVUTimelinePriv::TrackTargetNameExists(const CVUString& name) const
{
    for (const TRACK_DATA* entry : m_tracks)
    {
        if (entry->m_pTrack->GetTargetName() == name)
        {
            return true;
        }
    }
    return false;
}

// The result tells whether a track bears the name, even when a null node unbinds it. With
// unmapOthers, all entries for other names lose their nodes, so the timeline ends up driving this
// target alone.
bool CVUTimelinePriv::RemapTrackAttributes(const CVUString& name, CVUSceneNode* node, bool unmapOthers)
{
    bool matched = false;
    for (TRACK_DATA* entry : m_tracks)
    {
        if (entry->m_pTrack->GetTargetName() == name)
        {
            matched = true;
            if (node != nullptr)
            {
                entry->m_pNodeProxy = node->GetSceneNodeProxy();
            }
            else
            {
                entry->m_pNodeProxy.Reset();
            }
        }
        else if (unmapOthers)
        {
            entry->m_pNodeProxy.Reset();
        }
    }
    return matched;
}

void CVUTimelinePriv::UnmapAllTracks()
{
    for (TRACK_DATA* entry : m_tracks)
    {
        entry->m_pNodeProxy.Reset();
    }
}

void CVUTimelinePriv::GetOrderedTrackTargets(std::vector<CVUSceneNode*>* nodes) const
{
    if (nodes == nullptr)
    {
        return;
    }
    nodes->clear();
    // Each bound visibility entry contributes its node, in entry order. A node without such a
    // track is left out, and one with two of them appears twice.
    for (const TRACK_DATA* entry : m_tracks)
    {
        if (entry->m_pNodeProxy && entry->m_pTrack->GetAttribute() == CVUTimelineTrack::ATTRIBUTE_IS_VISIBLE)
        {
            nodes->push_back(entry->m_pNodeProxy->m_pNode);
        }
    }
}

// ---- Sources, targets and the cached rebasing values --------------------------

bool CVUTimelinePriv::SetPositions(CVUSceneNode* node, const glm::vec3* position, POSITION_SIDE side)
{
    bool any = false;
    for (TRACK_DATA* entry : m_tracks)
    {
        const CVUTimelineTrack::ATTRIBUTE_TYPE attribute = entry->m_pTrack->GetAttribute();
        if (!IsBoundTo(*entry, node) || !IsPositionAttribute(attribute))
        {
            continue;
        }
        any = true;
        const CVUVariant value = position != nullptr ? PositionValueFor(attribute, *position) : CVUVariant();
        if (side == POSITION_SOURCE)
        {
            SetTrackSource(entry, value);
        }
        else
        {
            SetTrackTarget(entry, value);
        }
    }
    return any;
}

bool CVUTimelinePriv::SetSourcePositions(CVUSceneNode* node, const glm::vec3& position)
{
    return SetPositions(node, &position, POSITION_SOURCE);
}

bool CVUTimelinePriv::ClearSourcePositions(CVUSceneNode* node)
{
    return SetPositions(node, nullptr, POSITION_SOURCE);
}

bool CVUTimelinePriv::SetTargetPositions(CVUSceneNode* node, const glm::vec3& position)
{
    return SetPositions(node, &position, POSITION_TARGET);
}

bool CVUTimelinePriv::ClearTargetPositions(CVUSceneNode* node)
{
    return SetPositions(node, nullptr, POSITION_TARGET);
}

void CVUTimelinePriv::SetTrackSource(TRACK_DATA* entry, const CVUVariant& value)
{
    entry->m_sourceValue = value;
    // Just one side is flagged as changed. The value must be stored before this call, which reads
    // it back from the entry.
    UpdateCachedValuesFor(entry, false, true, false);
}

void CVUTimelinePriv::SetTrackTarget(TRACK_DATA* entry, const CVUVariant& value)
{
    entry->m_targetValue = value;
    UpdateCachedValuesFor(entry, false, false, true);
}

// Works out what Advance needs to make the keyed motion fit the source and target. S and T say
// which of them are set, A and B which ends are relative. Take keys 0 to 100. A relative start and
// target 150 shift the motion to 50..150. A relative end and source 20 shift it to 20..120. With
// both ends absolute, source 20 and target 80 give the factor 0.6 and a motion from 20 to 80.
void CVUTimelinePriv::UpdateCachedValuesFor(TRACK_DATA* entry, bool framesChanged, bool sourceChanged,
                                            bool targetChanged) const
{
    const CVUTimelineTrack::ATTRIBUTE_TYPE attribute = entry->m_pTrack->GetAttribute();
    if (attribute == CVUTimelineTrack::ATTRIBUTE_ORIENTATION)
    {
        // Orientations are played as keyed: nothing is cached, so Advance finds no valid shift.
        return;
    }
    // Scales are shifted and stretched in logarithms, so that a change multiplies instead of
    // adding: keys 1 to 2 with target 4 play as 2 to 4, not 3 to 4.
    entry->m_bLogarithmic = attribute == CVUTimelineTrack::ATTRIBUTE_SCALE;
    const bool S = entry->m_sourceValue.IsValid();
    const bool T = entry->m_targetValue.IsValid();
    const bool A = m_startFrameMode == CVUAbstractTimeline::VU_FRAME_MODE_RELATIVE;
    const bool B = m_endFrameMode == CVUAbstractTimeline::VU_FRAME_MODE_RELATIVE;

    // A relative start ignores the source and a relative end ignores the target. With the default
    // modes this comes down to whether a target is set.
    const bool offsetNeeded = (A ? T : S) || (B ? S : T);
    // With one relative end a shift is enough, because the motion keeps its extent. Whenever this
    // is true, keysNeeded is true as well, so the key values used for the factor below are there.
    const bool scaleNeeded = (A == B) && (S || T);
    const bool keysNeeded = (A && B) || (!A && S) || (!B && T);

    // The range never changes, so the key values are read once when needed.
    if (keysNeeded != entry->m_startValue.IsValid())
    {
        if (keysNeeded)
        {
            entry->m_startValue = entry->m_pTrack->ReadStream(m_uStartTime);
            entry->m_endValue = entry->m_pTrack->ReadStream(m_uEndTime);
        }
        else
        {
            // An invalid start value marks the keys as unread, so they are fetched again if a
            // later source or target needs them.
            entry->m_startValue.SetInvalid();
            entry->m_endValue.SetInvalid();
        }
    }

    const bool anyChange = framesChanged || sourceChanged || targetChanged;
    // Recomputed when the need has changed, or when it remains and an input did. An invalid
    // offsetFrom is also how Advance learns that the keys play unchanged.
    if (offsetNeeded != entry->m_offsetFrom.IsValid() || (offsetNeeded && anyChange))
    {
        if (!offsetNeeded)
        {
            entry->m_offsetFrom.SetInvalid();
            entry->m_offsetTo.SetInvalid();
        }
        else
        {
            // A relative end pins the start, an absolute end pins the end.
            if (B)
            {
                entry->m_offsetFrom = entry->m_startValue;
                entry->m_offsetTo = S ? entry->m_sourceValue : entry->m_startValue;
            }
            else
            {
                entry->m_offsetFrom = entry->m_endValue;
                // Without a target, from and to are the same, so the keyed end stays put. Keys 0
                // to 100 with absolute ends and source 20 get the factor 0.8 and run from 20 to
                // 100.
                entry->m_offsetTo = T ? entry->m_targetValue : entry->m_endValue;
            }
            if (entry->m_bLogarithmic)
            {
                entry->m_offsetFrom = entry->m_offsetFrom.LogOf();
                entry->m_offsetTo = entry->m_offsetTo.LogOf();
            }
        }
    }

    // The frame modes matter here only through scaleNeeded; the factor itself depends on source,
    // target and keys, so framesChanged is not asked.
    if (scaleNeeded != entry->m_scaleFactor.IsValid() || (scaleNeeded && (sourceChanged || targetChanged)))
    {
        const bool isVector = entry->m_startValue.GetType() == CVUVariant::TYPE_FLOAT_VECTOR;
        if (!scaleNeeded)
        {
            entry->m_scaleFactor.SetInvalid();
        }
        else if (!isVector && keysNeeded &&
                 std::fabs(entry->m_startValue.GetAsFloat() - entry->m_endValue.GetAsFloat()) < EPSILON)
        {
            // A motion without extent is only shifted.
            entry->m_scaleFactor.SetInvalid();
        }
        else
        {
            // A side that is not set falls back to its key value, so one given end changes the
            // extent and leaves the other end in place.
            const CVUVariant& a = S ? entry->m_sourceValue : entry->m_startValue;
            const CVUVariant& b = T ? entry->m_targetValue : entry->m_endValue;
            CVUVariant span;
            if (entry->m_bLogarithmic)
            {
                // The factor is the ratio of the logarithms' spans. Keys 1 to 2 with source 1 and
                // target 4 give log 4 / log 2 = 2, so a key value of 2 becomes 4 and 1 stays 1.
                entry->m_scaleFactor = b.LogOf();
                entry->m_scaleFactor -= a.LogOf();
                span = entry->m_endValue.LogOf();
                span -= entry->m_startValue.LogOf();
            }
            else
            {
                entry->m_scaleFactor = b;
                entry->m_scaleFactor -= a;
                span = entry->m_endValue;
                span -= entry->m_startValue;
            }
            // For a vector, a component may have no span; what the division leaves in it is
            // replaced by 1 below. A motion from (0, 5, 0) to (100, 5, 0) thus stretches in x
            // alone.
            entry->m_scaleFactor /= span;
            if (isVector && entry->m_scaleFactor.GetType() == CVUVariant::TYPE_FLOAT_VECTOR)
            {
                // A component without extent keeps its shape and is only shifted.
                const glm::vec3 start = entry->m_startValue.GetAsFloatVector();
                const glm::vec3 end = entry->m_endValue.GetAsFloatVector();
                glm::vec3 factor = entry->m_scaleFactor.GetAsFloatVector();
                for (int i = 0; i < 3; ++i)
                {
                    if (std::fabs(end[i] - start[i]) < EPSILON)
                    {
                        factor[i] = 1.0f;
                    }
                }
                entry->m_scaleFactor.Set(factor);
            }
        }
    }
}

void CVUTimelinePriv::UpdateCachedValuesForNewFrameModes()
{
    for (TRACK_DATA* entry : m_tracks)
    {
        // Source and target are unchanged, so only the frames flag is raised: the pinned end is
        // chosen anew, and a factor is added or dropped if the new modes call for it.
        UpdateCachedValuesFor(entry, true, false, false);
    }
}
