/*
 * Keeps the keys of one animated attribute in time order and works out the attribute's value at a
 * given time. AddKeytime appends keys and gives them absolute times, FindKeys picks the pair
 * around a time, and ReadStream blends that pair or holds one of its values. The track's state
 * lives in the private object, which owns the keys. Keys have to be added in playing order,
 * because nothing here sorts them.
 */
#include "animation/VuTimelineTrack.h"

#include "animation/VuTimelineTrackPriv.h"

namespace
{
// Names of the attribute values, indexed by value.
const char* const g_attributeNames[] = {"INVALID",        "POSITION",       "ROTATION_X", "ROTATION_Y",   "ROTATION_Z",
                                        "ORIENTATION",    "SCALE",          "OPACITY",    "SEP_POSITION_X",
                                        "SEP_POSITION_Y", "SEP_POSITION_Z", "IS_VISIBLE", "ANCHOR_POINT", "CUSTOM"};
const unsigned int g_attributeNameCount = sizeof(g_attributeNames) / sizeof(g_attributeNames[0]);
}

CVUTimelineTrackPriv::CVUTimelineTrackPriv(VU_UINT32 trackID, CVUTimelineTrack::ATTRIBUTE_TYPE attribute,
                                           const CVUString& targetName)
    : m_uTrackID(trackID), m_iDataType(0), m_attribute(attribute), m_targetName(targetName), m_iTargetID(-1)
{
}

// The keys are allocated in AddKeytime and belong to the track, so pointers handed out by
// GetKeytime end with it.
CVUTimelineTrackPriv::~CVUTimelineTrackPriv()
{
    for (size_t i = 0; i < m_keyTimes.size(); ++i)
    {
        delete m_keyTimes[i];
    }
}

// Binary search that relies on ascending absolute times. Before the first key previous is null,
// from the last key on next is null, and without keys both are.
void CVUTimelineTrackPriv::FindKeys(VU_UINT64 time, const CVUTimelineKeyTime*& previous,
                                    const CVUTimelineKeyTime*& next) const
{
    previous = nullptr;
    next = nullptr;
    const size_t count = m_keyTimes.size();
    // Must come before count - 1, which would wrap around for an empty track.
    if (count == 0)
    {
        return;
    }
    size_t low = 0;
    size_t high = count - 1;
    size_t middle = 0;
    const CVUTimelineKeyTime* key = nullptr;
    VU_UINT64 keyTime = 0;
    for (;;)
    {
        middle = (low + high) / 2;
        key = m_keyTimes[middle];
        keyTime = key->GetAbsoluteTime();
        if (low >= high || time == keyTime)
        {
            break;
        }
        if (time > keyTime)
        {
            // The midpoint rounds down, so with two keys left low equals middle and has to step by
            // one, or the loop would not end. With keys at 0, 100 and 200 and time 150, low goes
            // 0, 1, 2 and the search stops at 200.
            low = (low == middle) ? low + 1 : middle;
        }
        else
        {
            high = middle;
        }
    }
    // Without an exact hit, key is now the first one later than the time, or the last key if none
    // is later.
    if (time < keyTime)
    {
        next = key;
        previous = (middle == 0) ? nullptr : m_keyTimes[middle - 1];
    }
    else
    {
        previous = key;
        next = (middle == count - 1) ? nullptr : m_keyTimes[middle + 1];
    }
}

CVUTimelineTrack::CVUTimelineTrack(VU_UINT32 trackID, ATTRIBUTE_TYPE attribute, const CVUString& targetName)
    : m_pPriv(new CVUTimelineTrackPriv(trackID, attribute, targetName))
{
}

CVUTimelineTrack::~CVUTimelineTrack()
{
    delete m_pPriv;
}

VU_UINT32 CVUTimelineTrack::GetTrackID() const
{
    return m_pPriv->m_uTrackID;
}

void CVUTimelineTrack::AddKeytime(const CVUTimelineKeyTime::KEYTIME_SETUP* setup)
{
    if (setup == nullptr)
    {
        return;
    }
    CVUTimelineKeyTime* key = new CVUTimelineKeyTime();
    key->InitKeyTime(setup);
    // Durations count from the preceding key: 0, 500 and 250 give the times 0, 500 and 750.
    const VU_UINT64 lastTime = m_pPriv->m_keyTimes.empty() ? 0 : m_pPriv->m_keyTimes.back()->GetAbsoluteTime();
    key->SetAbsoluteTime(lastTime + setup->duration);
    m_pPriv->m_keyTimes.push_back(key);
}

VU_UINT32 CVUTimelineTrack::GetKeytimeCount() const
{
    return static_cast<VU_UINT32>(m_pPriv->m_keyTimes.size());
}

const CVUTimelineKeyTime* CVUTimelineTrack::GetKeytime(VU_UINT32 index) const
{
    return index < m_pPriv->m_keyTimes.size() ? m_pPriv->m_keyTimes[index] : nullptr;
}

VU_UINT64 CVUTimelineTrack::GetTotalTime() const
{
    VU_UINT64 total = 0;
    for (size_t i = 0; i < m_pPriv->m_keyTimes.size(); ++i)
    {
        total += m_pPriv->m_keyTimes[i]->GetDuration();
    }
    return total;
}

CVUTimelineTrack::ATTRIBUTE_TYPE CVUTimelineTrack::GetAttribute() const
{
    return m_pPriv->m_attribute;
}

void CVUTimelineTrack::SetNewAttributeType(ATTRIBUTE_TYPE attribute)
{
    m_pPriv->m_attribute = attribute;
}

const char* CVUTimelineTrack::GetAttributeName() const
{
    // As unsigned, a negative value becomes huge, so one comparison catches both ends.
    const unsigned int index = static_cast<unsigned int>(m_pPriv->m_attribute);
    return index < g_attributeNameCount ? g_attributeNames[index] : g_attributeNames[ATTRIBUTE_INVALID];
}

const CVUString& CVUTimelineTrack::GetTargetName() const
{
    return m_pPriv->m_targetName;
}

void CVUTimelineTrack::SetTargetID(int targetID)
{
    m_pPriv->m_iTargetID = targetID;
}

int CVUTimelineTrack::GetTargetID() const
{
    return m_pPriv->m_iTargetID;
}

void CVUTimelineTrack::SetName(const CVUString& name)
{
    m_pPriv->m_name = name;
}

const CVUString& CVUTimelineTrack::GetName() const
{
    return m_pPriv->m_name;
}

int CVUTimelineTrack::GetDataType() const
{
    return m_pPriv->m_iDataType;
}

CVUVariant CVUTimelineTrack::ReadStream(VU_UINT64 time) const
{
    CVUVariant result;
    ReadStream(time, result);
    return result;
}

void CVUTimelineTrack::ReadStream(VU_UINT64 time, CVUVariant& out) const
{
    const CVUTimelineKeyTime* previous = nullptr;
    const CVUTimelineKeyTime* next = nullptr;
    m_pPriv->FindKeys(time, previous, next);
    // Before the first key its value already applies; a track without keys yields an invalid
    // value.
    if (previous == nullptr)
    {
        if (next != nullptr)
        {
            out = next->GetKeyValue();
        }
        else
        {
            out.SetInvalid();
        }
    }
    else if (next == nullptr || previous->GetInterpolationType() == CVUTimelineKeyTime::INTERPOLATION_HOLD)
    {
        out = previous->GetKeyValue();
    }
    else
    {
        const VU_UINT64 previousTime = previous->GetAbsoluteTime();
        const VU_UINT64 nextTime = next->GetAbsoluteTime();
        VU_FLOAT factor = 0.0f;
        // Two keys may share a time; the factor then stays 0 instead of dividing by zero.
        if (nextTime != previousTime)
        {
            // FindKeys ensures previousTime <= time, so the unsigned subtraction can't wrap. Time
            // 600 between keys at 500 and 750 gives 100 / 250 = 0.4.
            factor = static_cast<VU_FLOAT>(time - previousTime) / static_cast<VU_FLOAT>(nextTime - previousTime);
        }
        CVUVariant::Lerp(previous->GetKeyValue(), next->GetKeyValue(), &factor, 1, out);
    }
}

VU_INT32 CVUTimelineTrack::GetApproximateSize() const
{
    // Counts the pointer slots reserved, not just those filled: a capacity of 4 gives 144 + 32 =
    // 176 before the keys' own sizes.
    VU_INT32 size = 144 + 8 * static_cast<VU_INT32>(m_pPriv->m_keyTimes.capacity());
    for (size_t i = 0; i < m_pPriv->m_keyTimes.size(); ++i)
    {
        size += m_pPriv->m_keyTimes[i]->GetApproximateSize();
    }
    return size;
}
