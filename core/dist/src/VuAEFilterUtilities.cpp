#include "import/VuAEFilterUtilities.h"

#include <cstdio>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include <glm/gtc/quaternion.hpp>

#include "AEFilter.pb.h"
#include "AEFilterVersion.h"
#include "animation/VuTimeline.h"
#include "animation/VuTimelineBackingStore.h"
#include "import/AETrackWrapper.h"
#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"
#include "utility/VuStdLib.h"

static const char* TAG = "VuAEFilterUtilities";

#define AEF_LOG_ERROR(...) VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, __VA_ARGS__)

namespace
{
// Where a zero-byte message is parsed from, so that the parser never sees a
// null pointer.
const unsigned char g_emptyMessage[1] = {0};

// Number of bytes between the current position and the end of the file, or -1
// when the stream cannot tell (a pipe): the read itself is then the only check.
long BytesLeft(FILE* file)
{
    const long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0)
    {
        return -1;
    }
    const long end = ftell(file);
    if (fseek(file, here, SEEK_SET) != 0 || end < here)
    {
        return -1;
    }
    return end - here;
}

// Reads one 32-bit word of the header. The four bytes are copied as they are
// into a host-order integer: the format is little-endian, as every host we
// build for. Returns the number of bytes read.
size_t ReadWord(FILE* file, VU_INT32* value)
{
    unsigned char bytes[4] = {0, 0, 0, 0};
    const size_t read = fread(bytes, 1, sizeof(bytes), file);
    memcpy(value, bytes, sizeof(*value));
    return read;
}

// Reads one header word of a layout file; a file that ends first is reported
// ("<what> bytes read: ...") and refused.
bool ReadLayoutWord(FILE* file, const char* what, VU_INT32* value)
{
    const size_t read = ReadWord(file, value);
    if (read < 4)
    {
        AEF_LOG_ERROR("%s bytes read: %d, expected %d bytes", what, static_cast<int>(read), 4);
        return false;
    }
    return true;
}

// A layout file written by a newer format version than this reader knows
// ("MAJOR" or "MINOR" one) is reported and refused.
bool IsReadableVersion(const char* which, VU_INT32 version, int newest)
{
    if (version > newest)
    {
        AEF_LOG_ERROR("File import filter %s version [%d] must be <= %d.", which, version, newest);
        return false;
    }
    return true;
}

// Reads the N message bytes that follow the header into a new buffer. A count
// larger than what is left in the file is refused before anything is
// allocated, so a damaged count never asks for gigabytes. The file is closed
// here on every path. Returns the buffer (VU_FREE it; null for N = 0), and
// sets *ok; *available tells how many bytes the file held when it was short.
unsigned char* ReadMessageBytes(FILE* file, VU_INT32 count, bool* ok, long* available)
{
    *ok = false;
    *available = 0;
    const long left = BytesLeft(file);
    if (left >= 0 && count > left)
    {
        *available = left;
        VU_FCLOSE(file);
        return nullptr;
    }
    if (count == 0)
    {
        VU_FCLOSE(file);
        *ok = true;
        return nullptr;
    }
    unsigned char* data = static_cast<unsigned char*>(VU_MALLOC(count));
    if (data == nullptr)
    {
        VU_FCLOSE(file);
        *available = -1; // nothing to report: the allocation failed
        return nullptr;
    }
    const size_t read = fread(data, 1, static_cast<size_t>(count), file);
    VU_FCLOSE(file);
    if (read != static_cast<size_t>(count))
    {
        *available = static_cast<long>(read);
        VU_FREE(data);
        return nullptr;
    }
    *ok = true;
    return data;
}

void ReportTimelineFailure()
{
    fputs("Failed to parse project.\n", stderr);
    fflush(stderr);
}
} // namespace

bool CVUAEFilterUtilities::LoadLayout(aefilter::AELayout& layout, const CVUString& path)
{
    FILE* file = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (file == nullptr)
    {
        // The callers report the missing file.
        return false;
    }

    VU_INT32 major = 0;
    if (!ReadLayoutWord(file, "MAJOR version", &major) ||
        !IsReadableVersion("MAJOR", major, AEFILTER_MAJOR_VERSION_NUMBER))
    {
        VU_FCLOSE(file);
        return false;
    }

    // The minor limit holds for every major version: a 1.9 file is refused
    // although its major version is older. There is no lower bound.
    VU_INT32 minor = 0;
    if (!ReadLayoutWord(file, "MINOR version", &minor) ||
        !IsReadableVersion("MINOR", minor, AEFILTER_MINOR_VERSION_NUMBER))
    {
        VU_FCLOSE(file);
        return false;
    }

    VU_INT32 count = 0;
    if (!ReadLayoutWord(file, "size", &count))
    {
        VU_FCLOSE(file);
        return false;
    }
    if (count < 0)
    {
        // No buffer can hold a negative count: refused like a failed
        // allocation, without a message.
        VU_FCLOSE(file);
        return false;
    }

    bool ok = false;
    long available = 0;
    unsigned char* data = ReadMessageBytes(file, count, &ok, &available);
    if (!ok)
    {
        if (available >= 0)
        {
            AEF_LOG_ERROR("data bytes read: %d, expected %d bytes", static_cast<int>(available), count);
        }
        return false;
    }

    const bool parsed = layout.ParseFromArray(data != nullptr ? data : g_emptyMessage, count);
    VU_FREE(data);
    if (!parsed)
    {
        AEF_LOG_ERROR("Failed to parse layout file [%s]", path.GetData());
        return false;
    }
    return true;
}

bool CVUAEFilterUtilities::LoadTimeline(aefilter::AETimeline& timeline, const CVUString& path)
{
    FILE* file = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (file == nullptr)
    {
        return false;
    }

    // A file too short for its count, or for the bytes the count announces,
    // is refused as a parse failure: nothing that was not read is parsed.
    VU_INT32 count = 0;
    if (ReadWord(file, &count) < 4)
    {
        VU_FCLOSE(file);
        ReportTimelineFailure();
        return false;
    }
    if (count < 0)
    {
        VU_FCLOSE(file);
        return false;
    }

    bool ok = false;
    long available = 0;
    unsigned char* data = ReadMessageBytes(file, count, &ok, &available);
    if (!ok)
    {
        if (available >= 0)
        {
            ReportTimelineFailure();
        }
        return false;
    }

    const bool parsed = timeline.ParseFromArray(data != nullptr ? data : g_emptyMessage, count);
    VU_FREE(data);
    if (!parsed)
    {
        ReportTimelineFailure();
        return false;
    }
    return true;
}

namespace
{
// Seconds to whole milliseconds: the product with 1000 in single precision,
// truncated toward zero. A negative or not-a-number time is 0 ms, and one too
// large for the count is its largest value, so no float is converted out of
// the count's range.
VU_UINT64 SecondsToMilliseconds(float seconds)
{
    const float ms = seconds * 1000.0f;
    if (!(ms > 0.0f))
    {
        return 0;
    }
    if (ms >= 18446744073709551616.0f)
    {
        return ~static_cast<VU_UINT64>(0);
    }
    return static_cast<VU_UINT64>(ms);
}

CVUVariant KeyValue(const aefilter::AEKeytime& key)
{
    switch (key.datatype())
    {
        case aefilter::AE_FLOAT_DATA:
            return CVUVariant(key.fvalue1());
        case aefilter::AE_FLOAT_VECTOR_DATA:
            return CVUVariant(key.fvalue1(), key.fvalue2(), key.fvalue3());
        case aefilter::AE_INT_DATA:
            return CVUVariant(static_cast<VU_INT32>(key.ivalue1()));
        case aefilter::AE_QUATERNION_DATA:
            return CVUVariant(glm::quat(glm::radians(glm::vec3(key.fvalue1(), key.fvalue2(), key.fvalue3()))));
        default:
            return CVUVariant();
    }
}

int Interpolation(aefilter::AEIType type)
{
    switch (type)
    {
        case aefilter::AE_INTERP_BEZIER:
            return CVUTimelineKeyTime::INTERPOLATION_BEZIER;
        case aefilter::AE_INTERP_HOLD:
            return CVUTimelineKeyTime::INTERPOLATION_HOLD;
        default:
            return CVUTimelineKeyTime::INTERPOLATION_LINEAR;
    }
}

void FillEases(const aefilter::AEKeytime& key, CVUTimelineKeyTime::KEYTIME_SETUP* setup)
{
    if (key.has_obsoleteinfluencein())
    {
        // Older exports carry one ease in these fields, which then win.
        CVUTimelineKeyTime::EASE ease = {key.obsoletespeedin(), key.obsoleteinfluencein(), key.obsoletespeedout(),
                                         key.obsoleteinfluenceout()};
        setup->easeList.push_back(ease);
        return;
    }
    for (int i = 0; i < key.easevalues_size(); ++i)
    {
        const aefilter::AEKeytimeEase& e = key.easevalues(i);
        CVUTimelineKeyTime::EASE ease = {e.speedin(), e.influencein(), e.speedout(), e.influenceout()};
        setup->easeList.push_back(ease);
    }
}

void AddKeytimes(const aefilter::AETrack& track, CVUTimelineTrack* target)
{
    VU_UINT64 previous = 0;
    for (int i = 0; i < track.keytimes_size(); ++i)
    {
        const aefilter::AEKeytime& key = track.keytimes(i);
        const VU_UINT64 time = SecondsToMilliseconds(key.timeoffset());
        CVUTimelineKeyTime::KEYTIME_SETUP setup;
        setup.interpolationType = Interpolation(key.inttype());
        if (setup.interpolationType == CVUTimelineKeyTime::INTERPOLATION_BEZIER)
        {
            FillEases(key, &setup);
        }
        // A key earlier than the one before it stays at that key's time.
        setup.duration = time > previous ? time - previous : 0;
        setup.value = KeyValue(key);
        setup.spatialEaseIn = glm::vec3(key.sintangentx(), key.sintangenty(), key.sintangentz());
        setup.spatialEaseOut = glm::vec3(key.souttangentx(), key.souttangenty(), key.souttangentz());
        target->AddKeytime(&setup);
        previous += setup.duration;
    }
}
}  // namespace

CVUSharedPtr<CVUTimelineBackingStore> CVUAEFilterUtilities::CreateTimelineBackingStore(
    const aefilter::AETimeline& timeline)
{
    CVUSharedPtr<CVUTimelineBackingStore> store(new CVUTimelineBackingStore());
    VU_UINT32 nextID = 0;
    for (int i = 0; i < timeline.tracks_size(); ++i)
    {
        const aefilter::AETrack& track = timeline.tracks(i);
        AETrackWrapper wrapper(&track);
        const CVUString targetName(track.targetname());
        if (targetName.IsEmpty())
        {
            continue;
        }
        const CVUTimelineTrack::ATTRIBUTE_TYPE attribute = AETrackWrapper::GetBinding(wrapper.GetTrack()->binding());
        if (attribute == CVUTimelineTrack::ATTRIBUTE_CUSTOM && track.keytimes_size() == 0)
        {
            continue;
        }
        CVUTimelineTrack* added = store->AddTrack(nextID, attribute, targetName);
        if (added == nullptr)
        {
            // The id stays free for the next track.
            continue;
        }
        ++nextID;
        added->SetTargetID(track.targetid());
        if (track.has_trackname())
        {
            added->SetName(CVUString(track.trackname()));
        }
        AddKeytimes(track, added);
    }
    for (int i = 0; i < timeline.markers_size(); ++i)
    {
        const aefilter::AEMarker& marker = timeline.markers(i);
        const VU_UINT64 start = SecondsToMilliseconds(marker.starttime());
        const VU_UINT64 duration = SecondsToMilliseconds(marker.duration());
        CVUMarkerData::TrackSelections selections;
        for (int k = 0; k < marker.tracksselection_size(); ++k)
        {
            const aefilter::AETrackIdentifier& id = marker.tracksselection(k);
            selections.push_back(
                CVUTimelineTrack::TRACK_IDENTIFIER(id.targetid(), AETrackWrapper::GetBinding(id.binding())));
        }
        if (marker.has_id())
        {
            store->AddMarker(static_cast<CVUMarkerData::MARKER_ID>(marker.id()), start, duration, selections);
        }
        else
        {
            store->AddMarker(CVUString(marker.name()), start, duration, selections);
        }
    }
    store->Finalize();
    return store;
}

void CVUAEFilterUtilities::SetupTimeline(CVUTimeline* timeline, CVUSharedPtr<CVUTimelineBackingStore> store,
                                         CVUSceneNode* node)
{
    if (timeline == nullptr || !store || node == nullptr)
    {
        return;
    }
    // The store's tracks by id, read once, grouped by what identifies a
    // track to the effects (attribute, target name, track name).
    typedef std::tuple<int, std::string, std::string> TrackKey;
    std::map<TrackKey, std::vector<CVUTimelineTrack*> > byKey;
    const VU_UINT32 trackCount = store->GetTrackCount();
    for (VU_UINT32 id = 0; id < trackCount; ++id)
    {
        CVUTimelineTrack* track = store->GetTrack(id);
        if (track == nullptr)
        {
            continue;
        }
        timeline->SetTrackTargetNode(id, node->GetDrawChildByID(track->GetTargetID()));
        byKey[TrackKey(track->GetAttribute(), track->GetTargetName().GetData(), track->GetName().GetData())]
            .push_back(track);
    }
    // Each entry connects the effects of every store track like its own, once
    // per matching entry.
    const VU_UINT32 entryCount = timeline->GetTrackCount();
    for (VU_UINT32 k = 0; k < entryCount; ++k)
    {
        const CVUTimelineTrack* entry = timeline->GetTimelineTrack(k);
        if (entry == nullptr)
        {
            continue;
        }
        std::map<TrackKey, std::vector<CVUTimelineTrack*> >::const_iterator match = byKey.find(
            TrackKey(entry->GetAttribute(), entry->GetTargetName().GetData(), entry->GetName().GetData()));
        if (match == byKey.end())
        {
            continue;
        }
        for (CVUTimelineTrack* track : match->second)
        {
            CVUSceneNode* child = node->GetDrawChildByID(track->GetTargetID());
            if (child != nullptr)
            {
                child->ConnectEffectsToTimelines(track);
            }
        }
    }
}

CVUColor CVUAEFilterUtilities::GetCVUColorFromAEColor(const aefilter::AEColor& color)
{
    return CVUColor(color.red(), color.green(), color.blue(), color.alpha());
}

bool CVUAEFilterUtilities::IsAllowedAssetName(const CVUString& name, const char* tag)
{
    const std::string text(name.GetData());
    bool allowed = text.empty() || text[0] != '/';
    size_t start = 0;
    while (allowed && start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        if (text.compare(start, end - start, "..") == 0)
        {
            allowed = false;
        }
        start = end + 1;
    }
    if (!allowed)
    {
        VU_LOG(tag, VU_LOG_SEVERITY_ERROR, "Refusing the asset name [%s]: it leaves the assets folder",
               name.GetData());
    }
    return allowed;
}
