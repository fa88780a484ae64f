/*
 * Turns exported layout and timeline data into live scene content. A layout is parsed, its numbers
 * are bounded by ValidateLayout, LoadSources makes a flat list of source records, and
 * CreateNodesFromComposition uses those records to make a flat list of nodes with masks and
 * effects. AddNodes then links that list into a tree by parent ids, BuildSubTree fills embedded
 * compositions, and ProcessAdjustmentLayerEffects, which needs parents and child order, redirects
 * siblings into offscreen targets. Timelines take a separate path: CreateTimelineBackingStore
 * converts tracks and markers, and SetupTimeline connects them to nodes by id.
 */
#include "import/VuAEFilterUtilities.h"

#include <cstdio>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <cctype>
#include <set>
#include <map>
#include <string>
#include <tuple>
#include <vector>
#include <glm/gtc/quaternion.hpp>

#include "AEFilter.pb.h"
#include "AEFilterVersion.h"
#include "animation/VuTimeline.h"
#include "asset/VuAssetHardware.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetTexture.h"
#include "asset/VuAssetViewTemplate.h"
#include "asset/VuSystemAssetHelper.h"
#include "framework/VuFramework.h"
#include "framework/VuTranslation.h"
#include "graphics/VuBitmap.h"
#include "graphics/VuBitmapNPatch.h"
#include "graphics/VuTextEngine.h"
#include "import/VuViewTemplate.h"
#include "import/VuViewTemplateFactory.h"
#include "renderer/VuEffect.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "asset/VuAssetFramebuffer.h"
#include "framework/VuAppContext.h"
#include "renderer/VuSurface.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "renderer/VuMask.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuTextureFactory.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuAtlasTextSceneNode.h"
#include "scenetree/VuBitmapTextSceneNode.h"
#include "scenetree/VuImageSceneNode.h"
#include "scenetree/VuNPatchSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSDFAtlasTextSceneNode.h"
#include "scenetree/VuSpriteSceneNode.h"
#include "scenetree/VuSpriteSheet.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuSceneView.h"
#include "animation/VuTimelineBackingStore.h"
#include "import/AETrackWrapper.h"
#include "logging/VuLog.h"
#include "scenetree/VuSceneNode.h"
#include "utility/VuMath.h"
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
    // ftell gives -1 on a stream that has no position, and fseek fails on one that cannot seek, so
    // either case ends here with the length unknown.
    const long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0)
    {
        return -1;
    }
    const long end = ftell(file);
    // The position must go back to where it was, because the caller reads the message from there
    // next. In a 112-byte file whose 12 header bytes are read, here is 12, end is 112 and the
    // result is 100.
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
    // Starting from zeroed bytes keeps the value defined after a short read, but such a value
    // means nothing: callers have to test the returned length first. The bytes 2C 01 00 00 come
    // out as 300.
    unsigned char bytes[4] = {0, 0, 0, 0};
    const size_t read = fread(bytes, 1, sizeof(bytes), file);
    memcpy(value, bytes, sizeof(*value));
    return read;
}

// Reads one header word of a layout file; a file that ends first is reported
// ("<what> bytes read: ...") and refused.
bool ReadLayoutWord(FILE* file, const char* what, VU_INT32* value)
{
    // A short word is still stored in *value, so a false result means that the value must be
    // thrown away. The file stays open here; closing it is the caller's job.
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
    // A negative count would pass this comparison and turn into a huge size further down, so both
    // loaders refuse one before they call this function.
    const long left = BytesLeft(file);
    if (left >= 0 && count > left)
    {
        *available = left;
        VU_FCLOSE(file);
        return nullptr;
    }
    // An empty message succeeds with a null buffer. Success can therefore be read from *ok alone,
    // not from the returned pointer.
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
    // A partial message is dropped here and does not reach the parser, since a truncated buffer
    // could still parse as a shorter, different message. The number of bytes that did arrive goes
    // back for the caller's error line.
    if (read != static_cast<size_t>(count))
    {
        *available = static_cast<long>(read);
        VU_FREE(data);
        return nullptr;
    }
    *ok = true;
    return data;
}

// Timeline failures are written to stderr and not through the log macro that the layout loader
// uses. The flush pushes the line out at once.
void ReportTimelineFailure()
{
    fputs("Failed to parse project.\n", stderr);
    fflush(stderr);
}
} // namespace

// Reads three 32-bit words (major version, minor version, message length) and then that many
// message bytes; each step can refuse the file before the next one starts. A message of 300 bytes
// thus needs a file of at least 312 bytes, and bytes after the message are ignored. The numbers
// inside the layout are not checked here: ValidateLayout is a separate call. After a failed parse
// the layout may hold part of the message, so its content must not be used.
bool CVUAEFilterUtilities::LoadLayout(aefilter::AELayout& layout, const CVUString& path)
{
    FILE* file = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (file == nullptr)
    {
        // The callers report the missing file.
        return false;
    }

    VU_INT32 major = 0;
    // The order inside the condition matters: the version is compared only when all four of its
    // bytes were read.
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
    // ReadMessageBytes has closed the file whatever its outcome, so the paths from here on must
    // not close it again.
    if (!ok)
    {
        if (available >= 0)
        {
            AEF_LOG_ERROR("data bytes read: %d, expected %d bytes", static_cast<int>(available), count);
        }
        return false;
    }

    // An empty message still goes through ParseFromArray, because parsing first clears whatever
    // the object held before. The buffer can be freed right afterwards: the parsed message keeps
    // its own copies of the data.
    const bool parsed = layout.ParseFromArray(data != nullptr ? data : g_emptyMessage, count);
    VU_FREE(data);
    if (!parsed)
    {
        AEF_LOG_ERROR("Failed to parse layout file [%s]", path.GetData());
        return false;
    }
    return true;
}

// A timeline file has no version words: one 32-bit length, then the message, so 100 message bytes
// make a file of 104. A missing file, a negative length and a failed allocation return false
// without output; the other failures write the same line to stderr. As with layouts, the content
// of timeline must not be used after a false result.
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
const char* const VALIDATE_TAG = "CVUAEFilterUtilities::ValidateLayout";

// Checks one number of the layout; an out-of-range one is reported and
// replaced. The limits are inclusive; a float must also be finite.
template <typename T>
bool CheckNumber(T* value, double low, double high, T replacement, const char* kind, const std::string& owner,
                 const char* field)
{
    // A 32-bit integer or a float converts to double without loss, so one comparison serves both
    // kinds of field. Infinity and NaN fail isfinite. With limits 0 to 500, the value 500 is kept,
    // while -3 is logged and overwritten by the replacement.
    const double number = static_cast<double>(*value);
    if (std::isfinite(number) && number >= low && number <= high)
    {
        return true;
    }
    // Ten significant digits print a 32-bit integer such as 2147483647 in full; with %.9g it would
    // come out as 2.14748365e+09.
    char text[64];
    snprintf(text, sizeof(text), "%.10g", number);
    char limits[96];
    snprintf(limits, sizeof(limits), "%.9g to %.9g", low, high);
    char used[64];
    snprintf(used, sizeof(used), "%.9g", static_cast<double>(replacement));
    VU_LOG(VALIDATE_TAG, VU_LOG_SEVERITY_ERROR, "%s [%s]: %s [%s] is out of range %s; %s is used", kind,
           owner.c_str(), field, text, limits, used);
    *value = replacement;
    return false;
}

// A text layer is laid out at its font size times its scale, in pixels. A
// scale that takes that size past MAX_TEXT_PIXEL_SIZE (or is not finite) is
// brought down, sign kept, to the scale that gives the largest size, with one
// warning. Returns 1 when the scale was replaced.
int BoundTextScale(aefilter::AEVector& scale, float (aefilter::AEVector::*getter)() const,
                   void (aefilter::AEVector::*setter)(float), int fontSize, const std::string& owner,
                   const char* axis)
{
    // The member pointers let one function serve both axes, so x and y are bounded independently
    // and each can add one to the caller's count.
    const double factor = static_cast<double>((scale.*getter)());
    const double maxSize = CVUAEFilterUtilities::MAX_TEXT_PIXEL_SIZE;
    const double size = std::fabs(factor) * fontSize;
    if (std::isfinite(factor) && size <= maxSize)
    {
        return 0;
    }
    // A font size of 0 gets this far only with a scale that is infinite or NaN, because a finite
    // one gives size 0 and passes above; the test avoids the division by zero. NaN has no usable
    // sign or size and becomes 0. If the largest size were 2000, a font size of 100 with scale -30
    // (3000 pixels) would be brought to -20.
    const double largest = fontSize > 0 ? maxSize / fontSize : maxSize;
    const float used = std::isnan(factor) ? 0.0f : static_cast<float>(std::copysign(largest, factor));
    VU_LOG(VALIDATE_TAG, VU_LOG_SEVERITY_WARNING,
           "Layer [%s]: text size [%.9g] (fontSize %d, scale %s [%.9g]) is above the largest text size of %d "
           "pixels; scale %s %.9g is used",
           owner.c_str(), size, fontSize, axis, factor, CVUAEFilterUtilities::MAX_TEXT_PIXEL_SIZE, axis,
           static_cast<double>(used));
    (scale.*setter)(used);
    return 1;
}

// The same for a field of a message, through its getter and setter.
#define AEF_CHECK_FIELD(message, getter, setter, low, high, replacement, kind, owner, field)                  \
    do                                                                                                        \
    {                                                                                                         \
        auto value_ = (message).getter();                                                                     \
        if (!CheckNumber(&value_, (low), (high), static_cast<decltype(value_)>(replacement), (kind), (owner), \
                         (field)))                                                                            \
        {                                                                                                     \
            (message).setter(value_);                                                                         \
            ++replaced;                                                                                       \
        }                                                                                                     \
    } while (false)
} // namespace

// Repairs a parsed layout in place and returns how many values were replaced; 0 means that nothing
// had to change. It has to run before the layout is turned into sources and nodes, because that
// code uses sizes, frame counts and scales as they stand. A bad value does not refuse the layout:
// it is logged and the walk goes on through cameras, text layers and sources.
int CVUAEFilterUtilities::ValidateLayout(aefilter::AELayout& layout)
{
    int replaced = 0;
    const double size = MAX_IMPORT_SIZE;
    // mutable_activecomp creates a composition with default values when the file has none, so the
    // checks below have an object to work on.
    aefilter::AEComposition& comp = *layout.mutable_activecomp();
    const std::string compName = comp.name();
    AEF_CHECK_FIELD(comp, width, set_width, 0.0, size, 0, "Composition", compName, "width");
    AEF_CHECK_FIELD(comp, height, set_height, 0.0, size, 0, "Composition", compName, "height");
    // These limits lie just inside the range of a float (about 3.4e38), so in practice this check
    // turns away infinities and NaN and hardly any finite distance.
    AEF_CHECK_FIELD(comp, defaultcameradistance, set_defaultcameradistance, -3.0e38, 3.0e38, 0, "Composition",
                    compName, "defaultcameradistance");
    for (aefilter::AECamera& camera : *comp.mutable_camera())
    {
        // Strictly between 0 and 180 degrees.
        AEF_CHECK_FIELD(camera, fov, set_fov, 1e-3, 179.999, CVUPerspectiveCameraSceneNode::FALLBACK_FOV, "Camera",
                        camera.name(), "FOV");
    }
    for (aefilter::AELayer& layer : *comp.mutable_layer())
    {
        if (!layer.has_textinfo())
        {
            continue;
        }
        aefilter::AETextInfo& info = *layer.mutable_textinfo();
        const std::string& name = layer.name();
        // The font size must be settled before the scales, because BoundTextScale multiplies by
        // info.fontsize(). A font size replaced by 0 here lets each finite scale pass unchanged.
        AEF_CHECK_FIELD(info, fontsize, set_fontsize, 0.0, MAX_FONT_SIZE, 0, "Layer", name, "fontSize");
        if (layer.has_transform())
        {
            aefilter::AEVector& scale = *layer.mutable_transform()->mutable_scale();
            replaced += BoundTextScale(scale, &aefilter::AEVector::x, &aefilter::AEVector::set_x, info.fontsize(),
                                       name, "x");
            replaced += BoundTextScale(scale, &aefilter::AEVector::y, &aefilter::AEVector::set_y, info.fontsize(),
                                       name, "y");
        }
        // An absent optional field is skipped and so stays absent. That matters for leading, where
        // SetTextNodeData asks has_leading before it overrides the node's own line spacing.
        if (info.has_boundswidth())
        {
            AEF_CHECK_FIELD(info, boundswidth, set_boundswidth, 0.0, size, 0, "Layer", name, "boundsWidth");
        }
        if (info.has_boundsheight())
        {
            AEF_CHECK_FIELD(info, boundsheight, set_boundsheight, 0.0, size, 0, "Layer", name, "boundsHeight");
        }
        if (info.has_leading())
        {
            AEF_CHECK_FIELD(info, leading, set_leading, 0.0, size, 0, "Layer", name, "leading");
        }
    }
    for (aefilter::AESource& source : *layout.mutable_sources())
    {
        const std::string& name = source.name();
        if (source.has_width())
        {
            AEF_CHECK_FIELD(source, width, set_width, 0.0, size, 0, "Source", name, "width");
        }
        if (source.has_height())
        {
            AEF_CHECK_FIELD(source, height, set_height, 0.0, size, 0, "Source", name, "height");
        }
        if (source.has_numberofframes())
        {
            // CreateSpriteMesh builds a list with one entry per frame, so this limit also bounds
            // the memory that a single source can ask for.
            AEF_CHECK_FIELD(source, numberofframes, set_numberofframes, 0.0, MAX_SPRITE_FRAMES, 0, "Source", name,
                            "numberOfFrames");
        }
    }
    return replaced;
}

#undef AEF_CHECK_FIELD

namespace
{
// Seconds to whole milliseconds: the product with 1000 in single precision,
// truncated toward zero. A negative or not-a-number time is 0 ms, and one too
// large for the count is its largest value, so no float is converted out of
// the count's range.
VU_UINT64 SecondsToMilliseconds(float seconds)
{
    const float ms = seconds * 1000.0f;
    // Written as !(ms > 0) and not as ms <= 0, so that NaN takes this branch as well. A time of
    // 1.5 seconds gives 1500, and 0.0004 seconds gives 0.4, which the final cast cuts to 0.
    if (!(ms > 0.0f))
    {
        return 0;
    }
    // The constant is 2 to the power 64, one more than the largest VU_UINT64 and exact as a float.
    // Converting it, or anything above it, would be undefined behaviour.
    if (ms >= 18446744073709551616.0f)
    {
        return ~static_cast<VU_UINT64>(0);
    }
    return static_cast<VU_UINT64>(ms);
}

// The data type decides which fields of the key are read; the other fields are ignored. Quaternion
// keys hold three Euler angles in degrees, converted to radians because glm expects them so: (90,
// 0, 0) becomes a quaternion with w and x of about 0.707 and y and z of 0. An unknown type gives a
// default-constructed variant.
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

// A type that is neither bezier nor hold falls back to linear, which needs no further data from
// the key.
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

// The presence of obsoleteinfluencein alone selects the old form; the three other old fields are
// then read whether they are set or not, and an unset one gives its default. Otherwise the key
// gets one ease per easevalues entry in file order, and none when that list is empty.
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

// The file gives each key's time from the start of the track, while KEYTIME_SETUP wants the time
// since the previous key. Key times of 0, 0.5, 0.4 and 1.0 seconds become 0, 500, 400 and 1000 ms
// and give the durations 0, 500, 0 and 500: the third key is held at 500 ms and the fourth still
// lands on 1000. Keys are taken in file order and are not sorted.
void AddKeytimes(const aefilter::AETrack& track, CVUTimelineTrack* target)
{
    VU_UINT64 previous = 0;
    for (int i = 0; i < track.keytimes_size(); ++i)
    {
        const aefilter::AEKeytime& key = track.keytimes(i);
        const VU_UINT64 time = SecondsToMilliseconds(key.timeoffset());
        CVUTimelineKeyTime::KEYTIME_SETUP setup;
        setup.interpolationType = Interpolation(key.inttype());
        // Eases shape bezier curves, so keys of the other kinds leave easeList empty even when the
        // file has ease values for them.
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
        // Adding the stored duration, where assigning time would look equivalent, keeps previous
        // from moving backwards after a key that came too early.
        previous += setup.duration;
    }
}
}  // namespace

// Converts a parsed timeline into a store that timelines can share: tracks with their keys first,
// then markers, then Finalize once everything is in. Track ids are handed out from 0 in file order
// and only for tracks that were added, so an id need not equal the track's position in the file.
// SetupTimeline counts ids from 0 up to the track count and depends on this gap-free numbering.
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
        // A track without a target name is left out before it uses up an id, because the name is
        // one of the things by which SetupTimeline matches tracks.
        if (targetName.IsEmpty())
        {
            continue;
        }
        const CVUTimelineTrack::ATTRIBUTE_TYPE attribute = AETrackWrapper::GetBinding(wrapper.GetTrack()->binding());
        // A custom track without keys is dropped, while an empty track of another attribute is
        // still added. A binding outside the known range arrives here as ATTRIBUTE_INVALID and is
        // handed to AddTrack, whose null result is dealt with below.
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
            // Selections use the same binding mapping as the tracks above, so a selection and the
            // track it means agree on the attribute.
            selections.push_back(
                CVUTimelineTrack::TRACK_IDENTIFIER(id.targetid(), AETrackWrapper::GetBinding(id.binding())));
        }
        // An id outside the marker ids is no id: the marker goes by its name.
        const bool knownRange = marker.has_id() && marker.id() >= CVUMarkerData::MARKER_NONE &&
                                marker.id() <= CVUMarkerData::MARKER_FOCUS_OUT_CHECKED;
        // Only an id that is present and out of range is worth a message; a marker without an id
        // is ordinary and goes by its name silently.
        if (marker.has_id() && !knownRange)
        {
            AEF_LOG_ERROR("Marker [%s]: id [%d] is out of range %d to %d; the marker goes by its name",
                          marker.name().c_str(), static_cast<int>(marker.id()),
                          static_cast<int>(CVUMarkerData::MARKER_NONE),
                          static_cast<int>(CVUMarkerData::MARKER_FOCUS_OUT_CHECKED));
        }
        // The cast to the enum is made only for ids inside the known range. Other markers are
        // added by name and keep their times and selections.
        if (knownRange)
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

// Ties a timeline to the nodes beneath node in two steps: each store track gets its target node by
// id, then the effects of the target nodes are connected to the tracks. The child nodes must
// already be in the tree, since the lookups by id happen during this call and are not repeated
// later. A null timeline, store or node makes the call do nothing.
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
    // The key holds std::string copies of the names, so tracks are grouped by the text of their
    // names and not by the address of a buffer.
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
    // If two store tracks share attribute, target name and track name, and the timeline has an
    // entry for each, both entries find both tracks, which makes four connections. Entries without
    // a counterpart in the store are passed over.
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

// ---- Layer sources ----------------------------------------------------------

CVUAEFilterUtilities::TEXT_NODE_TYPE CVUAEFilterUtilities::s_eTextNodeType = CVUAEFilterUtilities::TEXT_NODE_ATLAS;

// 0xFF000000 read in ABGR order is alpha 255 with blue, green and red 0: opaque black.
VU_SCENE_SOURCE_MAP::VU_SCENE_SOURCE_MAP()
    : m_eSourceType(aefilter::AE_SRC_NONE), m_pAsset(), m_uSourceID(0), m_uMaskSourceID(0), m_fWidth(0.0f),
      m_fHeight(0.0f), m_nFrameCount(0), m_nFPS(0), m_nLoopCount(0), m_color(0xFF000000u, CVUColor::ABGR)
{
}

// m_bHasParent starts false, and AddNodes hangs such items directly under the root. Cameras depend
// on this default, since their items are filled in without a parent.
VU_NODE_LIST_ITEM::VU_NODE_LIST_ITEM()
    : m_pNode(nullptr), m_bHasParent(false), m_nParentID(0), m_uSourceID(0), m_pViewTemplate()
{
}

namespace
{
// Registers a new asset. A refusal is reported with the caller's message and
// the import goes on with the live asset of the wanted kind that holds the
// path, or with none.
template <class T>
CVUSharedPtr<CVUAsset> RegisterAsset(CVUAssetManager* manager, const CVUSharedPtr<CVUAsset>& asset,
                                     const char* message, const CVUString& sourceName)
{
    // A missing manager counts as success: the asset is returned and can be used, but it is
    // registered nowhere, so a later lookup will not find it.
    if (manager == nullptr || manager->AddAsset(asset))
    {
        return asset;
    }
    AEF_LOG_ERROR(message, sourceName.GetData());
    // The refused asset's own path is used to look for the live one. That one may be of another
    // kind, which is why it must pass the dynamic cast before it may stand in.
    CVUSharedPtr<CVUAsset> live = manager->GetAssetFromPath(asset->GetPath());
    if (live && live.DynamicCast<T>())
    {
        return live;
    }
    return CVUSharedPtr<CVUAsset>();
}

// The registered asset of that name when it is of the wanted kind.
template <class T>
CVUSharedPtr<CVUAsset> FindAsset(CVUAssetManager* manager, const CVUString& name)
{
    if (manager == nullptr)
    {
        return CVUSharedPtr<CVUAsset>();
    }
    CVUSharedPtr<CVUAsset> asset = manager->GetAsset(name);
    // A name may be registered for an asset of a different kind. That counts as not found, and the
    // caller goes on to create its own.
    if (asset && asset.DynamicCast<T>())
    {
        return asset;
    }
    return CVUSharedPtr<CVUAsset>();
}

// The texture of an image, nine-patch, sprite or mask source: the registered
// one of that name, else a new one from the texture factory. `load` loads the
// new texture before it is registered (mask sources).
CVUSharedPtr<CVUAsset> FindOrCreateTexture(CVUAssetManager* manager, const CVUString& name, bool load,
                                           const char* registerMessage)
{
    // Going by name lets several sources that name the same image share one texture, and spares a
    // second creation when the image was registered by an earlier import.
    CVUSharedPtr<CVUAsset> found = FindAsset<CVUAssetTextureBase>(manager, name);
    if (found)
    {
        return found;
    }
    CVUSharedPtr<CVUAssetTextureBase> texture = CVUTextureFactory::CreateAsset(name);
    if (!texture)
    {
        AEF_LOG_ERROR("Failed to create AE texture asset [%s]", name.GetData());
        return CVUSharedPtr<CVUAsset>();
    }
    texture->SetName(name);
    // A texture that fails to load is not registered, so the next source with this name starts
    // again from the factory and does not pick up the broken one.
    if (load && !texture->Load())
    {
        AEF_LOG_ERROR(registerMessage, name.GetData());
        return CVUSharedPtr<CVUAsset>();
    }
    return RegisterAsset<CVUAssetTextureBase>(manager, CVUSharedPtr<CVUAsset>(texture), registerMessage, name);
}

// The shared 1 x 1 texture of a solid colour, named "#RRGGBBAA".
CVUSharedPtr<CVUAsset> FindOrCreateSolid(CVUAssetManager* manager, const CVUString& sourceName, const CVUColor& color)
{
    // Solids are shared by colour and not by source name: two opaque red solids both look for
    // "#FF0000FF" and end up with one texture, whatever their sources are called.
    const CVUString colorName = color.ToHexString(CVUColor::RGBA);
    CVUSharedPtr<CVUAsset> found = FindAsset<CVUAssetTexture>(manager, colorName);
    if (found)
    {
        return found;
    }
    CVUSharedPtr<CVUAssetTexture> texture = CVUTextureFactory::CreateAsset(sourceName).DynamicCast<CVUAssetTexture>();
    if (!texture)
    {
        AEF_LOG_ERROR("Failed to create AE texture asset [%s]", sourceName.GetData());
        return CVUSharedPtr<CVUAsset>();
    }
    CVUSharedPtr<CVUBitmap> bitmap(new CVUBitmap());
    // One texel is enough, because the quad built from the source's width and height stretches it
    // over the whole layer.
    bitmap->Create(1, 1);
    // Texels are drawn with premultiplied blending.
    bitmap->Fill(color.GetPremultiplied());
    // The factory was given the source's name; renaming the texture to its colour is what lets the
    // lookup at the top find it for the next solid of that colour.
    texture->SetName(colorName);
    texture->SetBitmap(bitmap);
    return RegisterAsset<CVUAssetTexture>(manager, CVUSharedPtr<CVUAsset>(texture),
                                          "Failed to add solid AE texture asset [%s] to asset management.",
                                          sourceName);
}

// Makes a font known to the text engine under the source's name, while the file itself is found
// through file_name. An id other than -1 means that the engine has the font already, and then
// nothing is loaded again. Without an engine the font is skipped silently.
void LoadFont(const aefilter::AESource& source)
{
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    const CVUString name(source.name());
    if (engine == nullptr || engine->GetFontId(name) != -1)
    {
        return;
    }
    const CVUString fileName(source.file_name());
    CVUAssetLocator* locator = CVUAssetLoader::GetAssetLocator();
    const CVUString path = locator != nullptr ? locator->GetPathInBase(fileName) : CVUString();
    // The order of the tests matters: AddFont runs only with a path that was found, and
    // IsFirstMissingFontReport is asked only once loading has failed. The engine thus is not asked
    // about a missing-font report for a font that loads.
    if ((path.IsEmpty() || engine->AddFont(path, name) == -1) &&
        engine->IsFirstMissingFontReport(CVUTextEngine::MISSING_FONT_NOT_LOADED, name))
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Loading font [%s] has failed.", name.GetData());
    }
}
} // namespace

// Appends records to sources in file order, without clearing the list first. Most kinds of source
// give one record, a mask gives two, and a font gives none because it goes to the text engine.
// Images, nine-patches and sprites without a name are skipped. Layers later find their record by
// m_uSourceID, and layer masks find theirs by m_uMaskSourceID.
void CVUAEFilterUtilities::LoadSources(const aefilter::AELayout& layout, VU_SCENE_SOURCE_LIST& sources)
{
    CVUAssetManager* manager = CVUFramework::GetInstance()->GetAssetManager();
    VU_SCENE_SOURCE_MAP record;
    for (int i = 0; i < layout.sources_size(); ++i)
    {
        const aefilter::AESource& source = layout.sources(i);
        const CVUString name(source.name());
        record.m_eSourceType = source.srctype();
        record.m_fWidth = static_cast<float>(source.width());
        record.m_fHeight = static_cast<float>(source.height());
        switch (source.srctype())
        {
            case aefilter::AE_COMP_SRC:
            {
                record.m_uSourceID = source.uid();
                // The template asset is looked up or created here but not built into nodes;
                // BuildSubTree does that later. Layers that embed the same composition share one
                // template asset.
                CVUSharedPtr<CVUAsset> asset = FindAsset<CVUAssetViewTemplate>(manager, name);
                if (!asset)
                {
                    CVUSharedPtr<CVUAssetViewTemplate> created = CVUViewTemplateFactory::CreateAsset(name);
                    if (created)
                    {
                        created->SetName(name);
                        asset = RegisterAsset<CVUAssetViewTemplate>(
                            manager, CVUSharedPtr<CVUAsset>(created),
                            "Failed to add AE view template asset [%s] to asset management.", name);
                    }
                }
                // The record is added even when no template could be made, so that the layer is
                // still recognised as an embedded composition and gets a plain view from
                // CreateEmbeddedView.
                record.m_pAsset = asset;
                sources.push_back(record);
                break;
            }
            case aefilter::AE_IMAGE_SRC:
            case aefilter::AE_IMAGE_NPATCH_SRC:
            case aefilter::AE_SPRITE_SRC:
                if (name.IsEmpty())
                {
                    break;
                }
                record.m_uSourceID = source.uid();
                if (source.srctype() == aefilter::AE_SPRITE_SRC)
                {
                    if (source.has_numberofframes())
                    {
                        record.m_nFrameCount = source.numberofframes();
                    }
                    if (source.has_fps())
                    {
                        record.m_nFPS = source.fps();
                    }
                    if (source.has_loops())
                    {
                        record.m_nLoopCount = source.loops();
                    }
                }
                // With load set to false the texture is not loaded at this point;
                // EnsureSourceLoaded takes care of that when a layer uses the source.
                record.m_pAsset =
                    FindOrCreateTexture(manager, name, false, "Failed to add AE texture asset [%s] to asset management");
                sources.push_back(record);
                break;
            case aefilter::AE_SOLID_SRC:
                record.m_color = GetCVUColorFromAEColor(source.color());
                record.m_uSourceID = source.uid();
                record.m_pAsset = FindOrCreateSolid(manager, name, record.m_color);
                sources.push_back(record);
                break;
            case aefilter::AE_NULL_SRC:
            case aefilter::AE_ADJUSTMENT_SRC:
                // These kinds create no asset, but the record is still needed: its type picks the
                // node class in CreateSceneNode, and its size can become the size of an effect in
                // AddEffectsToNode.
                record.m_uSourceID = source.uid();
                sources.push_back(record);
                break;
            case aefilter::AE_MASK_SRC:
                record.m_uMaskSourceID = source.uid();
                // A mask image is loaded at once, because AddMasksToNode hands the texture
                // straight to the mask without a loading step of its own.
                record.m_pAsset = FindOrCreateTexture(
                    manager, name, true, "Failed to load and add mask AE texture asset [%s] to asset management.");
                sources.push_back(record);
                // The second record also carries the uid as its source id, so that FindLayerSource
                // can find it for a layer that refers to this source.
                record.m_uSourceID = source.uid();
                sources.push_back(record);
                break;
            case aefilter::AE_FONT_SRC:
                LoadFont(source);
                break;
            default:
                break;
        }
    }
}

namespace
{
const VU_SCENE_SOURCE_MAP* FindLayerSource(const aefilter::AELayer& layer, const VU_SCENE_SOURCE_LIST* sources)
{
    // The result points into the list itself, so it stays valid only as long as the list is not
    // changed. The first record with the id wins, and null means that no record has it, in which
    // case CreateSceneNode makes a node without a source.
    const long long id = layer.sourceid();
    for (const VU_SCENE_SOURCE_MAP& record : *sources)
    {
        if (record.m_uSourceID == id)
        {
            return &record;
        }
    }
    return nullptr;
}

// ---- Layer transforms and source meshes -------------------------------------

void SetNodePropertiesFromLayer(CVUSceneNode* node, const aefilter::AELayer& layer)
{
    // The name and the id set here are used again later: AddNodes resolves parent ids through
    // GetID, SetupTimeline finds track targets by id, and log lines show the name. Rotation and
    // orientation are two separate sets of angles and are kept apart.
    const aefilter::AETransform& t = layer.transform();
    node->SetName(CVUString(layer.name()));
    node->SetID(layer.id());
    node->SetPosition(t.position().x(), t.position().y(), t.position().z());
    node->SetAnchorPoint(t.anchorpoint().x(), t.anchorpoint().y(), t.anchorpoint().z());
    node->SetRotation(t.rotationx(), t.rotationy(), t.rotationz());
    node->SetOrientation(t.orientation().x(), t.orientation().y(), t.orientation().z());
    node->SetScale(t.scale().x(), t.scale().y(), t.scale().z());
    node->SetOpacity(t.opacity());
    // Only hiding is applied; a visible layer leaves the visibility that the node was created
    // with.
    if (layer.ishidden())
    {
        node->Hide();
    }
}

CVUSharedPtr<CVUMesh> CreateQuad(float width, float height)
{
    return CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(width, height, true);
}

CVUSharedPtr<CVUMaterial> CreateRGBMaterial()
{
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    material->SetShaderProgram(CVUSystemAssetHelper::GetAssetProgramRGB());
    return material;
}

// The checkerboard quad of the source's size that stands for content that
// cannot be shown.
void SetPlaceholder(CVUSceneNode* node, const CVUSharedPtr<CVUMaterial>& material, const VU_SCENE_SOURCE_MAP& source)
{
    // Sets the texture and the mesh but does not attach the material: both callers have already
    // given it to the node.
    material->SetTexture(0, CVUSharedPtr<CVUAssetTextureBase>(CVUSystemAssetHelper::GetAssetCheckerboardTexture()),
                         static_cast<VU_FLOAT*>(nullptr));
    node->SetMesh(CreateQuad(source.m_fWidth, source.m_fHeight));
}

void CreateImageMesh(CVUSceneNode* node, const VU_SCENE_SOURCE_MAP& source)
{
    CVUSharedPtr<CVUMaterial> material = CreateRGBMaterial();
    CVUSharedPtr<CVUAssetTextureBase> texture = source.m_pAsset.DynamicCast<CVUAssetTextureBase>();
    float width = 0.0f;
    float height = 0.0f;
    // Without a texture the quad is built 0 by 0, so the layer keeps its place in the tree, where
    // children may hang on it, but covers no pixels.
    if (texture)
    {
        material->SetTexture(0, texture, static_cast<VU_FLOAT*>(nullptr));
        width = source.m_fWidth;
        height = source.m_fHeight;
    }
    material->SetColor(source.m_color);
    node->SetMesh(CreateQuad(width, height));
    node->SetMaterial(material, 0);
}

void CreateNPatchMesh(CVUSceneNode* node, const VU_SCENE_SOURCE_MAP& source)
{
    // A nine-patch needs the patch data held by the texture's bitmap, so a texture alone is not
    // enough. A wrong asset kind, a missing bitmap or an ordinary bitmap all lead to the
    // placeholder at the end.
    CVUSharedPtr<CVUAssetTexture> texture = source.m_pAsset.DynamicCast<CVUAssetTexture>();
    CVUSharedPtr<CVUBitmap> bitmap;
    if (!texture)
    {
        AEF_LOG_ERROR("No valid asset for N-patch");
    }
    else
    {
        bitmap = texture->GetBitmap();
        if (!bitmap)
        {
            AEF_LOG_ERROR("No valid bitmap for N-patch");
        }
    }
    CVUSharedPtr<CVUMaterial> material = CreateRGBMaterial();
    node->SetMaterial(material, 0);
    if (bitmap && bitmap->IsNPatch())
    {
        material->SetTexture(0, CVUSharedPtr<CVUAssetTextureBase>(texture), static_cast<VU_FLOAT*>(nullptr));
        // Both static casts lean on earlier tests: CreateSceneNode passes nodes of this source
        // type through AsKind<CVUNPatchSceneNode>, and IsNPatch was just asked of the bitmap.
        static_cast<CVUNPatchSceneNode*>(node)->SetNPatch(bitmap.StaticCast<CVUBitmapNPatch>());
        return;
    }
    VU_LOG(TAG, VU_LOG_SEVERITY_WARNING,
           "Failed to init N-Patch asset. A checkerboard pattern will be created as a placeholder.");
    SetPlaceholder(node, material, source);
}

void CreateSpriteMesh(CVUSceneNode* node, const VU_SCENE_SOURCE_MAP& source)
{
    CVUSharedPtr<CVUAssetTexture> texture = source.m_pAsset.DynamicCast<CVUAssetTexture>();
    if (!texture)
    {
        // A sheet is cut by its texture's size: without one the layer shows
        // the placeholder.
        VU_LOG(TAG, VU_LOG_SEVERITY_WARNING,
               "Sprite layer [%s] has no texture. A checkerboard pattern will be created as a placeholder.",
               node->GetName().GetData());
        CVUSharedPtr<CVUMaterial> material = CreateRGBMaterial();
        node->SetMaterial(material, 0);
        SetPlaceholder(node, material, source);
        return;
    }
    // The static cast holds because CreateSceneNode has passed the node through
    // AsKind<CVUSpriteSceneNode> for this source type. A new caller would have to do the same.
    CVUSpriteSceneNode* sprite = static_cast<CVUSpriteSceneNode*>(node);
    SpriteSheet* sheet = new SpriteSheet(texture, source.m_fWidth, source.m_fHeight);
    sprite->AddSpriteSheet(sheet);
    std::vector<VU_UINT32> frames;
    // Frames play in sheet order: a count of 4 gives the list 0, 1, 2, 3. A negative count, rate
    // or loop number becomes 0, as the casts to unsigned would otherwise turn -1 into 4294967295.
    const int count = std::max(source.m_nFrameCount, 0);
    frames.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        frames.push_back(static_cast<VU_UINT32>(i));
    }
    sprite->AddSpriteAnimation(new CVUSpriteSceneNode::SpriteAnimation(
        sheet, frames, static_cast<VU_UINT32>(std::max(source.m_nFPS, 0)),
        static_cast<VU_UINT32>(std::max(source.m_nLoopCount, 0))));
    sprite->SetCurrentAnimation(0);
}

void CreateNodeMesh(CVUSceneNode* node, aefilter::AESourceType type, const VU_SCENE_SOURCE_MAP& source)
{
    switch (type)
    {
        case aefilter::AE_IMAGE_SRC:
        case aefilter::AE_SOLID_SRC:
            CreateImageMesh(node, source);
            break;
        case aefilter::AE_IMAGE_NPATCH_SRC:
            CreateNPatchMesh(node, source);
            break;
        case aefilter::AE_SPRITE_SRC:
            CreateSpriteMesh(node, source);
            break;
        // Embedded compositions, nulls and adjustment layers have no mesh built from a source, so
        // the node stays as it is.
        default:
            break;
    }
}

void SetNodePropertiesAndMesh(CVUSceneNode* node, const aefilter::AELayer& layer, const VU_SCENE_SOURCE_MAP* source)
{
    // The properties go first, because the mesh functions may log the node's name, which is set
    // here.
    SetNodePropertiesFromLayer(node, layer);
    if (source != nullptr)
    {
        CreateNodeMesh(node, source->m_eSourceType, *source);
    }
}

// ---- Text layers -------------------------------------------------------------

const unsigned int WHOLE_TEXT = 0xFFFFFFFFu;

// Fills a text node from its layer. Font, size, colour, capitals and leading are set for the whole
// text, and the text itself comes last, when the styling and the text box are in place.
// parseMarkup decides whether a label's text goes in as markup or as plain characters.
void SetTextNodeData(CVUTextSceneNode* node, const aefilter::AELayer& layer, bool parseMarkup)
{
    const aefilter::AETextInfo info = layer.textinfo();
    SetNodePropertiesFromLayer(node, layer);
    const CVUString fontName(info.fontname());
    CVUTextEngine* engine = CVUFramework::GetInstance()->GetTextEngine();
    // -1 covers both a missing engine and an unknown font; either way font 0 is used and the
    // import goes on.
    VU_UID fontID = engine != nullptr ? engine->GetFontId(fontName) : -1;
    if (fontID == -1)
    {
        // Without an engine nothing can tell whether this font was reported before, so the warning
        // is then logged for each layer.
        if (engine == nullptr || engine->IsFirstMissingFontReport(CVUTextEngine::MISSING_FONT_FALLBACK, fontName))
        {
            VU_LOG("VuAEFilterUtilities::SetTextNodeData", VU_LOG_SEVERITY_WARNING,
                   "Missing font %s. Falling back to default.", fontName.GetData());
        }
        fontID = 0;
    }
    node->SetFontID(fontID, 0, WHOLE_TEXT);
    node->SetFontSize(info.fontsize(), 0, WHOLE_TEXT);
    node->SetFontColor(CVUAEFilterUtilities::GetCVUColorFromAEColor(info.fontcolor()), 0, WHOLE_TEXT);
    switch (info.justification())
    {
        case aefilter::AE_TEXT_LEFT:
            node->SetXJustify(CVUTextSceneNode::X_JUSTIFY_LEFT);
            break;
        case aefilter::AE_TEXT_RIGHT:
            node->SetXJustify(CVUTextSceneNode::X_JUSTIFY_RIGHT);
            break;
        default:
            node->SetXJustify(CVUTextSceneNode::X_JUSTIFY_CENTER);
            break;
    }
    // Point text is given a width and no height. The multi-line and ellipsis flags are read for
    // box text only, so setting them on a point text layer has no effect here.
    if (info.ispointtext())
    {
        node->SetPointTypeOn(info.boundswidth());
    }
    else
    {
        node->SetBoxTypeOn(info.boundswidth(), info.boundsheight());
        if (info.has_multiline() && info.multiline())
        {
            node->SetMultiline(true);
        }
        if (info.has_ellipsis() && info.ellipsis())
        {
            node->SetEllipses(true);
        }
    }
    if (info.has_isallcaps() && info.isallcaps())
    {
        node->SetAllCaps(true, 0, WHOLE_TEXT);
    }
    if (info.has_leading())
    {
        node->SetLeading(static_cast<int>(info.leading()), 0, WHOLE_TEXT);
    }
    // Only a layer marked as a label receives its exported text, after translation. For another
    // text layer the exported string is ignored and this function sets no text.
    if (info.has_islabel() && info.islabel() && info.has_text())
    {
        const CVUString text = VuTranslate(CVUString(info.text()));
        if (parseMarkup)
        {
            node->SetMarkedUpText(text, nullptr, nullptr);
        }
        else
        {
            node->SetText(text);
        }
    }
}

// ---- Scene nodes from layers ---------------------------------------------------

template <class PAIRS>
void CopyProperties(CVUSceneNode* node, const PAIRS& properties)
{
    for (const aefilter::AEKeyPair& pair : properties)
    {
        node->SetProperty(CVUString(pair.key()), CVUString(pair.value()));
    }
}

void SetNodeCustomProperties(CVUSceneNode* node, const aefilter::AELayer& layer)
{
    CopyProperties(node, layer.properties());
}

void SetCameraCustomProperties(CVUAbstractCameraSceneNode* camera, const aefilter::AECamera& source)
{
    CopyProperties(camera, source.properties());
}

// The first markup-parser property decides, and later ones are not looked at. Letter case is
// ignored: "NONE" switches markup off, "Vuro" switches it on, and an unknown value such as "html"
// is reported and switches it off. A layer without the property has its markup parsed.
bool CheckForParseMarkup(const aefilter::AELayer& layer)
{
    for (const aefilter::AEKeyPair& pair : layer.properties())
    {
        if (pair.key() != "markup-parser")
        {
            continue;
        }
        std::string value = pair.value();
        // tolower is undefined for negative values, and a plain char above 127 can be negative;
        // taking the character as unsigned char keeps UTF-8 bytes in range.
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (value == "none")
        {
            return false;
        }
        if (value == "vuro")
        {
            return true;
        }
        VU_LOG(TAG, VU_LOG_SEVERITY_WARNING, "Unknown markup-parser value [%s] -- markup parsing will be disabled.",
               value.c_str());
        return false;
    }
    return true;
}

// The static s_eTextNodeType picks the class for text layers that name none or name an unusable
// one. It is read at each creation, so a change affects the text nodes made afterwards and not the
// existing ones.
CVUTextSceneNode* CreateDefaultTextNode()
{
    switch (CVUAEFilterUtilities::s_eTextNodeType)
    {
        case CVUAEFilterUtilities::TEXT_NODE_BITMAP:
            return new CVUBitmapTextSceneNode();
        case CVUAEFilterUtilities::TEXT_NODE_SDF_ATLAS:
            return new CVUSDFAtlasTextSceneNode();
        default:
            return new CVUAtlasTextSceneNode();
    }
}

// The node as the kind's class. A node of another class is reported, deleted
// and replaced by the kind's default class, so that layout content never
// stops the process.
template <class KIND>
KIND* AsKind(CVUSceneNode* node, const char* message, const aefilter::AELayer& layer)
{
    // A null node means that the layer named no class, or that the class could not be created;
    // both get the kind's default.
    if (node == nullptr)
    {
        return new KIND();
    }
    // The node passed in may be deleted here, so the caller must go on with the returned pointer
    // and drop its own. The message is a format string and needs exactly two %s, for the class
    // name and then the layer name.
    KIND* kind = VuDynamicCast<KIND>(node);
    if (kind == nullptr)
    {
        AEF_LOG_ERROR(message, layer.classname().c_str(), layer.name().c_str());
        delete node;
        kind = new KIND();
    }
    return kind;
}

CVUTextSceneNode* AsTextNode(CVUSceneNode* node, const aefilter::AELayer& layer)
{
    if (node == nullptr)
    {
        return CreateDefaultTextNode();
    }
    // Follows the same ownership rule as AsKind, but takes the replacement from
    // CreateDefaultTextNode, so that it follows the text node type currently chosen.
    CVUTextSceneNode* text = VuDynamicCast<CVUTextSceneNode>(node);
    if (text == nullptr)
    {
        AEF_LOG_ERROR("Text-enabled scene node is not derived from CVUTextSceneNode : Class: %s, Node Name: %s",
                      layer.classname().c_str(), layer.name().c_str());
        delete node;
        text = CreateDefaultTextNode();
    }
    return text;
}

// The view made for a layer that embeds a composition and names no class.
CVUSceneNode* CreateEmbeddedView(const VU_SCENE_SOURCE_MAP& record)
{
    // Only the view object is made here; its content comes later from BuildSubTree. Each failing
    // step (no template asset, no template, a class that cannot be created) ends in a plain
    // CVUSceneView, so the caller gets a view in each case. A template that names no class gets
    // the plain view without a message.
    CVUSharedPtr<CVUAssetViewTemplate> asset = record.m_pAsset.DynamicCast<CVUAssetViewTemplate>();
    if (!asset)
    {
        AEF_LOG_ERROR("Could not find view template asset in the source; using the default CVUSceneView class");
        return new CVUSceneView();
    }
    CVUSharedPtr<CVUViewTemplate> viewTemplate = asset->GetTemplate();
    if (!viewTemplate)
    {
        AEF_LOG_ERROR("View template asset is NULL; using the default CVUSceneView class. Available path: [%s]",
                      asset->GetPath().GetData());
        return new CVUSceneView();
    }
    const CVUString className = viewTemplate->GetViewClassName();
    if (!className.IsEmpty())
    {
        CVUSceneView* view = VuRTTINew<CVUSceneView>(className);
        if (view != nullptr)
        {
            return view;
        }
        AEF_LOG_ERROR("Failed to instantiate [%s %s] from View Template. Does the class exist? Did you check if its "
                      "RTTI definitions were done correctly? Defaulting to CVUSceneView.",
                      viewTemplate->GetName().GetData(), className.GetData());
    }
    return new CVUSceneView();
}

// Loads the record's asset when it is not ready yet.
void EnsureSourceLoaded(const VU_SCENE_SOURCE_MAP& record)
{
    if (!record.m_pAsset)
    {
        return;
    }
    // An asset without a hardware side, such as one that is not a texture, gets a Load call each
    // time a layer uses it. A hardware asset is loaded only when it has a GPU object that is not
    // loaded yet; without a GPU object it is left alone.
    CVUSharedPtr<CVUAssetHardware> hardware = record.m_pAsset.DynamicCast<CVUAssetHardware>();
    if (!hardware)
    {
        record.m_pAsset->Load();
    }
    else if (hardware->GetGPUObject() && !hardware->IsLoadedOnGPU())
    {
        hardware->Load();
    }
}

// Makes the node for one layer; the result is not null and belongs to the caller. Text info comes
// before everything else, and such a layer ignores its source record. Otherwise the record's type
// decides which base class the node must have, and a class named by the layer is kept if it fits.
// A class that cannot be created is logged and treated as if none had been named.
CVUSceneNode* CreateSceneNode(const aefilter::AELayer& layer, const VU_SCENE_SOURCE_MAP* record,
                              CVUSceneManager* manager)
{
    CVUSceneNode* node = nullptr;
    if (layer.has_classname())
    {
        node = VuRTTINew<CVUSceneNode>(CVUString(layer.classname()));
        if (node == nullptr)
        {
            AEF_LOG_ERROR("Failed to create scene node : Class: %s, Node Name: %s", layer.classname().c_str(),
                          layer.name().c_str());
        }
    }
    if (layer.has_textinfo())
    {
        CVUTextSceneNode* text = AsTextNode(node, layer);
        SetTextNodeData(text, layer, CheckForParseMarkup(layer));
        node = text;
    }
    else if (record == nullptr)
    {
        if (node == nullptr)
        {
            node = new CVUSceneNode();
        }
        SetNodePropertiesAndMesh(node, layer, nullptr);
    }
    else
    {
        // Loading comes before the mesh is built, because the sprite and nine-patch meshes read
        // the texture's size or bitmap.
        EnsureSourceLoaded(*record);
        switch (record->m_eSourceType)
        {
            case aefilter::AE_IMAGE_SRC:
                node = AsKind<CVUImageSceneNode>(
                    node, "Image scene node is not derived from CVUImageSceneNode : Class: %s, Node Name: %s", layer);
                break;
            case aefilter::AE_IMAGE_NPATCH_SRC:
                node = AsKind<CVUNPatchSceneNode>(
                    node, "Nine Patch scene node is not derived from CVUNPatchSceneNode : Class: %s, Node Name: %s",
                    layer);
                break;
            case aefilter::AE_SPRITE_SRC:
                node = AsKind<CVUSpriteSceneNode>(
                    node, "Sprite enabled scene node is not derived from CVUSpriteSceneNode : Class: %s, Node Name: %s",
                    layer);
                break;
            case aefilter::AE_ADJUSTMENT_SRC:
                node = AsKind<CVUAdjustmentLayerSceneNode>(
                    node,
                    "Adjustment layer scene node is not derived from CVUAdjustmentLayerSceneNode : Class: %s, Node "
                    "Name: %s",
                    layer);
                break;
            case aefilter::AE_COMP_SRC:
                // A class named by the layer is kept here without a check of its kind.
                // BuildSubTree fills only nodes that are a CVUSceneView, so a layer of another
                // class stays without the composition's content.
                if (node == nullptr)
                {
                    node = CreateEmbeddedView(*record);
                }
                break;
            default:
                if (node == nullptr)
                {
                    node = new CVUSceneNode();
                }
                break;
        }
        SetNodePropertiesAndMesh(node, layer, record);
    }
    // A node of an unfitting class may have been replaced above, so the manager and the custom
    // properties are set only now, on the final node.
    node->SetSceneManager(manager);
    SetNodeCustomProperties(node, layer);
    return node;
}

// ---- Layer masks ---------------------------------------------------------------

void AddMasksToNode(const aefilter::AELayer& layer, CVUSceneNode* node, VU_SCENE_SOURCE_LIST* sources)
{
    for (const aefilter::AEMask& source : layer.mask())
    {
        // The mask is added even when no record has its id; it then simply has no image. The
        // search stops at the first record that matches.
        CVUMask* mask = new CVUMask();
        const long long id = source.mask_source_id();
        for (const VU_SCENE_SOURCE_MAP& record : *sources)
        {
            if (record.m_uMaskSourceID == id)
            {
                mask->SetImage(record.m_pAsset.DynamicCast<CVUAssetTexture>());
                break;
            }
        }
        node->AddMask(mask);
    }
}

// ---- Layer effects ---------------------------------------------------------------

CVUUniformBufferId BlurrinessId;
// These ids are empty until InternEffectUniformIds has run, so it must be called before a uniform
// is built from one of them.
CVUUniformBufferId WidthStepId;
CVUUniformBufferId HeightStepId;
CVUUniformBufferId TintBlackId;
CVUUniformBufferId TintWhiteId;
CVUUniformBufferId TintAmountId;

void InternEffectUniformIds()
{
    // The initialiser of a function-local static runs once, even when several threads arrive
    // together, so the ids are generated a single time and later calls cost just a check.
    static const bool interned = []() {
        BlurrinessId = CVUUniformBufferId::Generate("Blurriness");
        WidthStepId = CVUUniformBufferId::Generate("widthstep");
        HeightStepId = CVUUniformBufferId::Generate("heightstep");
        TintBlackId = CVUUniformBufferId::Generate("TintBlack");
        TintWhiteId = CVUUniformBufferId::Generate("TintWhite");
        TintAmountId = CVUUniformBufferId::Generate("TintAmount");
        return true;
    }();
    (void)interned;
}

// Two names go into a uniform: the id is generated from one such as "Blurriness", while m_name
// holds the exported parameter name, here "Fast Blur_Blurriness". The texel steps are computed and
// not exported, so they carry "NoAE" instead.
EffectUniform MakeEffectUniform(const CVUUniformBufferId& id, const char* name,
                                IVUUniformBufferObject::VU_UNIFORM_TYPE type, const CVUVariant& value)
{
    EffectUniform uniform;
    uniform.m_id = id;
    uniform.m_name = CVUString(name);
    uniform.m_eType = type;
    uniform.m_uCount = 1;
    uniform.m_value = value;
    return uniform;
}

// Sets the passes of a blur of the given dimensions, ending with the tint's
// copy when the effect also tints.
void SetBlurPasses(CVUEffect::EFFECT_CONFIG& config, int dimensions, bool tint)
{
    // Dimension 2 blurs horizontally, 3 vertically, and other values both ways, with the vertical
    // pass first. The list ends with a copy pass, and a tint is folded into that copy so that it
    // costs no pass of its own. Dimension 1 with a tint gives vertical, horizontal and tint copy,
    // three passes; dimension 2 without a tint gives two.
    const char* last = tint ? CVUAssetManager::VU_PROGRAM_3D_EFFECT_TINT_FLIP_COPY
                            : CVUAssetManager::VU_PROGRAM_3D_EFFECT_FLIP_COPY;
    config.m_programNames.clear();
    if (dimensions == 2)
    {
        config.m_programNames.push_back(CVUString(CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_H));
    }
    else if (dimensions == 3)
    {
        config.m_programNames.push_back(CVUString(CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_V));
    }
    else
    {
        config.m_programNames.push_back(CVUString(CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_V));
        config.m_programNames.push_back(CVUString(CVUAssetManager::VU_PROGRAM_3D_EFFECT_BLUR_H));
    }
    config.m_programNames.push_back(CVUString(last));
    config.m_uPassCount = static_cast<VU_UINT32>(config.m_programNames.size());
}

void AppendBlurUniforms(CVUEffect::EFFECT_CONFIG& config, float blurriness)
{
    config.m_uniforms.push_back(
        MakeEffectUniform(BlurrinessId, "Fast Blur_Blurriness", IVUUniformBufferObject::VU_UNIFORM_FLOAT, blurriness));
    // The step is the size of one texel in texture coordinates: a reference width of 200 gives
    // 0.005. The reference sizes must not be 0, and AddEffectsToNode has refused that before it
    // gets here.
    config.m_uniforms.push_back(MakeEffectUniform(WidthStepId, "NoAE", IVUUniformBufferObject::VU_UNIFORM_FLOAT,
                                                  1.0f / static_cast<float>(config.m_uReferenceWidth)));
    config.m_uniforms.push_back(MakeEffectUniform(HeightStepId, "NoAE", IVUUniformBufferObject::VU_UNIFORM_FLOAT,
                                                  1.0f / static_cast<float>(config.m_uReferenceHeight)));
}

void AppendTintUniforms(CVUEffect::EFFECT_CONFIG& config, const glm::vec3& black, const glm::vec3& white, float amount)
{
    config.m_uniforms.push_back(
        MakeEffectUniform(TintBlackId, "Tint_Map Black To", IVUUniformBufferObject::VU_UNIFORM_VEC3, black));
    config.m_uniforms.push_back(
        MakeEffectUniform(TintWhiteId, "Tint_Map White To", IVUUniformBufferObject::VU_UNIFORM_VEC3, white));
    config.m_uniforms.push_back(
        MakeEffectUniform(TintAmountId, "Tint_Amount to Tint", IVUUniformBufferObject::VU_UNIFORM_FLOAT, amount));
}

// Truncates toward zero; values that do not give at least one pixel give 0.
VU_UINT32 EffectPixels(float value)
{
    // The negated comparison also catches NaN. 640.9 gives 640, while 0.9 and -5 give 0. The upper
    // limit is 2 to the power 32, the first value that a VU_UINT32 cannot hold; 0 tells the caller
    // that the size is unusable.
    if (!(value >= 1.0f) || value >= 4294967296.0f)
    {
        return 0;
    }
    return static_cast<VU_UINT32>(value);
}

float ReadBlurriness(const aefilter::AEEffect& effect)
{
    float blurriness = 0.0f;
    // When the parameter occurs more than once the last one wins, unlike in ReadBlurDimensions,
    // which stops at the first. An effect without it has a blurriness of 0.
    for (const aefilter::AEEffectParam& param : effect.param())
    {
        if (param.name() == "Fast Blur_Blurriness")
        {
            blurriness = param.fvalue1();
        }
    }
    return blurriness;
}

void ReadTint(const aefilter::AEEffect& effect, glm::vec3& black, glm::vec3& white, float& amount)
{
    // The references are written only for parameters that are present, so the caller must give
    // them starting values. AddEffectsToNode starts with black at 0, white at 1 and an amount of
    // 0.
    for (const aefilter::AEEffectParam& param : effect.param())
    {
        const glm::vec3 colour(param.fvalue1(), param.fvalue2(), param.fvalue3());
        if (param.name() == "Tint_Map Black To")
        {
            black = colour;
        }
        else if (param.name() == "Tint_Map White To")
        {
            white = colour;
        }
        else if (param.name() == "Tint_Amount to Tint")
        {
            amount = param.fvalue1();
        }
    }
}

// The first "Fast Blur_Blur Dimensions" of the effect, truncated toward
// zero; false when the blur has none.
bool ReadBlurDimensions(const aefilter::AEEffect& effect, int* dimensions)
{
    for (const aefilter::AEEffectParam& param : effect.param())
    {
        if (param.name() == "Fast Blur_Blur Dimensions")
        {
            // 2.9 is cut to 2, a horizontal blur. NaN or a value that does not fit an int becomes
            // 0, which SetBlurPasses treats as a blur in both directions.
            const float value = param.fvalue1();
            *dimensions = (value > -2147483648.0f && value < 2147483648.0f) ? static_cast<int>(value) : 0;
            return true;
        }
    }
    return false;
}
} // namespace

// Attaches a single CVUEffect that combines at most one blur and one tint of the layer; other
// effects are ignored. The steps are: find the two effects, settle the target size, fill the
// passes and uniforms, then hand everything to SetEffect together with a camera of its own. The
// node's mesh should be set before the call, since its size takes precedence. Nothing is attached
// when the blur has no dimensions or a size comes out as 0.
void AddEffectsToNode(const aefilter::AEComposition* composition, const aefilter::AELayer& layer, CVUSceneNode* node,
                      VU_SCENE_SOURCE_LIST* sources)
{
    if (composition == nullptr || node == nullptr || layer.effect_size() == 0)
    {
        return;
    }
    int blurIndex = -1;
    int tintIndex = -1;
    for (int i = 0; i < layer.effect_size(); ++i)
    {
        const aefilter::AEEffect& effect = layer.effect(i);
        if (effect.param_size() == 0)
        {
            continue;
        }
        const std::string& name = effect.param(0).name();
        // An effect is recognised by how its first parameter's name begins: "Fast Blur_Blurriness"
        // matches on its first nine characters. If a layer has several effects of one kind, the
        // last one is used.
        if (name.compare(0, 9, "Fast Blur") == 0)
        {
            blurIndex = i;
        }
        else if (name.compare(0, 4, "Tint") == 0)
        {
            tintIndex = i;
        }
    }
    if (blurIndex < 0 && tintIndex < 0)
    {
        return;
    }
    int dimensions = 0;
    if (blurIndex >= 0 && !ReadBlurDimensions(layer.effect(blurIndex), &dimensions))
    {
        // A blur without dimensions is never configured, with or without a tint.
        return;
    }

    CVUEffect::EFFECT_CONFIG config;
    config.m_uWidth = EffectPixels(composition->width());
    config.m_uHeight = EffectPixels(composition->height());
    config.m_uReferenceWidth = config.m_uWidth;
    config.m_uReferenceHeight = config.m_uHeight;
    // The size starts as the composition's. A mesh replaces both the target size and the reference
    // size, while a source record replaces the target size only. For a 1920 x 1080 composition and
    // a 300 x 200 source without a mesh, the target is 300 x 200 but the blur steps stay 1/1920
    // and 1/1080.
    if (node->GetMesh().Get() != nullptr)
    {
        // The first two diagonal elements of the mesh's matrix are its x and y scale, taken here
        // as width and height in pixels.
        const glm::mat4& transform = node->GetMesh()->GetTransform();
        config.m_uWidth = EffectPixels(transform[0][0]);
        config.m_uHeight = EffectPixels(transform[1][1]);
        config.m_uReferenceWidth = config.m_uWidth;
        config.m_uReferenceHeight = config.m_uHeight;
    }
    else if (layer.has_sourceid() && sources != nullptr)
    {
        for (const VU_SCENE_SOURCE_MAP& record : *sources)
        {
            if (record.m_uSourceID == layer.sourceid())
            {
                config.m_uWidth = EffectPixels(record.m_fWidth);
                config.m_uHeight = EffectPixels(record.m_fHeight);
                break;
            }
        }
    }
    if (config.m_uWidth == 0 || config.m_uHeight == 0 || config.m_uReferenceWidth == 0 ||
        config.m_uReferenceHeight == 0)
    {
        // No target of zero size and no infinite texel step.
        VU_LOG(TAG, VU_LOG_SEVERITY_WARNING, "Failed to init effect asset.");
        return;
    }
    config.m_bIsTextLayer = layer.has_textinfo();
    // The ids have to exist before the Append functions copy them into the uniforms.
    InternEffectUniformIds();

    float blurriness = 0.0f;
    glm::vec3 black(0.0f);
    glm::vec3 white(1.0f);
    float amount = 0.0f;
    if (blurIndex >= 0)
    {
        blurriness = ReadBlurriness(layer.effect(blurIndex));
        SetBlurPasses(config, dimensions, tintIndex >= 0);
        AppendBlurUniforms(config, blurriness);
    }
    if (tintIndex >= 0)
    {
        ReadTint(layer.effect(tintIndex), black, white, amount);
        // After a blur the tint is already part of the last pass, so only a tint on its own needs
        // passes here. The tint uniforms below are needed in both cases.
        if (blurIndex < 0)
        {
            config.m_programNames.push_back(CVUString(CVUAssetManager::VU_PROGRAM_3D_EFFECT_TINT));
            config.m_programNames.push_back(CVUString(CVUAssetManager::VU_PROGRAM_3D_EFFECT_FLIP_COPY));
            config.m_uPassCount = 2;
        }
        AppendTintUniforms(config, black, white, amount);
    }

    // The camera frames the size of the target, not the reference size, so that the passes cover
    // the whole target.
    CVUPerspectiveCameraSceneNode* camera = CVUPerspectiveCameraSceneNode::BuildDefaultCamera(
        CVUString("AE Effects"), composition->defaultcameradistance(), static_cast<float>(config.m_uWidth),
        static_cast<float>(config.m_uHeight));
    // The camera is in no tree, so nothing else brings its matrices up to date.
    camera->Update(true);
    config.m_pCamera = camera;
    CVUSharedPtr<CVUEffect> effect(new CVUEffect());
    if (!effect->SetEffect(node, config))
    {
        // The effect takes the camera over only when it is configured.
        delete camera;
        VU_LOG(TAG, VU_LOG_SEVERITY_WARNING, "Failed to init effect asset.");
    }
}

namespace
{
// ---- Subtree assembly -----------------------------------------------------------

void AddToNodeList(VU_NODE_LIST* nodes, const aefilter::AELayer& layer, CVUSceneNode* node,
                   const CVUSharedPtr<CVUAssetViewTemplate>& asset)
{
    // The parent is kept as an id and not as a pointer, because the parent layer may come later in
    // the file and have no node yet. AddNodes resolves it once the list is complete.
    VU_NODE_LIST_ITEM item;
    item.m_pNode = node;
    item.m_pViewTemplate = asset;
    if (layer.has_parentid())
    {
        item.m_nParentID = layer.parentid();
        item.m_bHasParent = true;
    }
    item.m_uSourceID = layer.sourceid();
    nodes->push_back(item);
}

// Whether `top` is `node` or one of its ancestors. The walk up remembers
// where it has been, so that it ends even on a tree that holds a cycle.
bool IsInSubtree(const CVUSceneNode* node, const CVUSceneNode* top)
{
    // A node counts as part of its own subtree. With A under B under C, asking for A and C walks
    // A, B, C and gives true, while asking for C and A runs out at the root and gives false.
    std::set<const CVUSceneNode*> visited;
    for (const CVUSceneNode* n = node; n != nullptr; n = n->GetParent())
    {
        if (n == top)
        {
            return true;
        }
        if (!visited.insert(n).second)
        {
            return false;
        }
    }
    return false;
}
} // namespace

// Creates nodes for the cameras and then the layers and appends them to nodes; nothing is linked
// into a tree yet. sources must already be filled by LoadSources. Cameras come first because each
// layer is then checked as a possible camera target. The list holds plain pointers, and AddNodes
// later either attaches each node or deletes it.
void CVUAEFilterUtilities::CreateNodesFromComposition(CVUSceneManager* manager,
                                                      const aefilter::AEComposition* composition,
                                                      VU_SCENE_SOURCE_LIST* sources, VU_NODE_LIST* nodes)
{
    if (composition == nullptr || sources == nullptr || nodes == nullptr)
    {
        return;
    }
    std::vector<CVUPerspectiveCameraSceneNode*> cameras;
    for (const aefilter::AECamera& source : composition->camera())
    {
        CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
        camera->SetSceneManager(manager);
        camera->SetID(source.id());
        camera->SetName(CVUString(source.name()));
        const aefilter::AETransform& t = source.transform();
        camera->SetPosition(t.position().x(), t.position().y(), t.position().z());
        camera->SetRotation(t.rotationx(), t.rotationy(), t.rotationz());
        camera->SetOrientation(t.orientation().x(), t.orientation().y(), t.orientation().z());
        // Up is negative y, which suits coordinates whose y grows downwards.
        camera->SetUpVector(glm::vec3(0.0f, -1.0f, 0.0f));
        camera->SetFOV(source.fov());
        camera->SetAspectRatio(composition->width() / composition->height());
        SetCameraCustomProperties(camera, source);
        VU_NODE_LIST_ITEM item;
        item.m_pNode = camera;
        nodes->push_back(item);
        cameras.push_back(camera);
    }
    for (const aefilter::AELayer& layer : composition->layer())
    {
        const VU_SCENE_SOURCE_MAP* record = FindLayerSource(layer, sources);
        CVUSceneNode* node = CreateSceneNode(layer, record, manager);
        if (node == nullptr)
        {
            continue;
        }
        for (CVUPerspectiveCameraSceneNode* camera : cameras)
        {
            // A camera's target is the layer whose id is one above the camera's: camera 7 looks at
            // layer 8. This holds only when the camera has the custom property "two-node-camera"
            // with exactly the value "true", so the custom properties must be set before this
            // point.
            if (node->GetID() != camera->GetID() + 1)
            {
                continue;
            }
            const std::map<CVUString, CVUString>& properties = camera->GetProperties();
            std::map<CVUString, CVUString>::const_iterator it = properties.find(CVUString("two-node-camera"));
            if (it != properties.end() && it->second == CVUString("true"))
            {
                camera->SetTarget(node);
            }
        }
        CVUSharedPtr<CVUAssetViewTemplate> viewTemplate;
        // Only an embedded composition carries a template in its list item. BuildSubTree reads it
        // from there and leaves a view without one empty.
        if (record != nullptr && record->m_eSourceType == aefilter::AE_COMP_SRC)
        {
            viewTemplate = record->m_pAsset.DynamicCast<CVUAssetViewTemplate>();
        }
        AddToNodeList(nodes, layer, node, viewTemplate);
        AddMasksToNode(layer, node, sources);
        AddEffectsToNode(composition, layer, node, sources);
    }
    for (CVUPerspectiveCameraSceneNode* camera : cameras)
    {
        camera->SetNearPlane(0.1f);
        camera->SetFarPlane(CVUPerspectiveCameraSceneNode::DEFAULT_FRUSTUM_DISTANCE);
    }
}

// ---- Adjustment layers -------------------------------------------------------------

namespace
{
const char* const ADJUSTMENT_TAG = "CVUAEFilterUtilities::ProcessAdjustmentLayerEffects";

// Works on a copy, so the node keeps its name: a parent "Main" gives "Main_AL Camera". These names
// are more than labels, because ProcessAdjustmentLayerEffects finds the camera and the output quad
// of an earlier adjustment layer by them. Changing a suffix in one place breaks that search.
CVUString SuffixedName(const CVUSceneNode* node, const char* suffix)
{
    CVUString name(node->GetName());
    name.Append(suffix);
    return name;
}

// Gives an empty pointer when the target has no framebuffer asset; callers pass that on as the
// texture without a further test.
CVUSharedPtr<CVUAssetTextureBase> ColourTexture(const CVUSharedPtr<CVURenderTarget>& target)
{
    CVUSharedPtr<CVUAssetFramebuffer> framebuffer = target->GetFramebufferAsset();
    if (framebuffer.Get() == nullptr)
    {
        return CVUSharedPtr<CVUAssetTextureBase>();
    }
    return framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR);
}

// A new offscreen colour target for the layers below an adjustment layer of
// `parent`, after a last child that has `last` (empty or not an offscreen
// colour target); null, with an error line, when it would have no pixels.
CVUSharedPtr<CVURenderTarget> CreateAdjustmentTarget(const CVUSharedPtr<CVURenderTarget>& last,
                                                     const CVUEffect::EFFECT_CONFIG& config,
                                                     const CVUSceneNode* layer)
{
    CVUSharedPtr<CVURenderTarget> target;
    if (last.Get() == nullptr)
    {
        // The reference sizes are divisors for the pixel ratios below and also the size of the new
        // target, so 0 must be refused before either use.
        if (config.m_uReferenceWidth == 0 || config.m_uReferenceHeight == 0)
        {
            VU_LOG(ADJUSTMENT_TAG, VU_LOG_SEVERITY_ERROR,
                   "Adjustment Layer [%s] has a reference size of zero; it is skipped", layer->GetName().GetData());
            return target;
        }
        target = CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateOffscreenTarget(
            CVURenderTarget::VU_RENDER_TARGET_COLOR, config.m_uReferenceWidth, config.m_uReferenceHeight));
        float surfaceWidth = 0.0f;
        float surfaceHeight = 0.0f;
        CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
        if (surface != nullptr)
        {
            surfaceWidth = static_cast<float>(surface->GetWidth());
            surfaceHeight = static_cast<float>(surface->GetHeight());
        }
        // The ratios say how many surface pixels fall on one target pixel. A 1920 x 1080 surface
        // with a 960 x 540 target gives 2 and 2, and a diagonal ratio of about 2.83. Without a
        // surface all three are 0.
        const float horizontal = surfaceWidth / static_cast<float>(config.m_uReferenceWidth);
        const float vertical = surfaceHeight / static_cast<float>(config.m_uReferenceHeight);
        target->SetDeviceHorizontalPixelRatio(horizontal);
        target->SetDeviceVerticalPixelRatio(vertical);
        target->SetDeviceDiagonalPixelRatio(std::sqrt(horizontal * horizontal + vertical * vertical));
        target->SetClearColor(CVUColor::Transparent);
        // Cleared whenever it is pushed, so that no pixel of the last frame shows through.
        target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
        return target;
    }
    // The new target takes size, pixel ratios and clear colour from the existing one and not from
    // the effect. A viewport without area is refused, since the casts to unsigned below would make
    // a negative size huge.
    const CVUViewport& viewport = last->GetViewport();
    if (viewport.GetWidth() <= 0 || viewport.GetHeight() <= 0)
    {
        VU_LOG(ADJUSTMENT_TAG, VU_LOG_SEVERITY_ERROR,
               "Adjustment Layer [%s] would render into a target of zero size; it is skipped",
               layer->GetName().GetData());
        return target;
    }
    target = CVUSharedPtr<CVURenderTarget>(CVURenderTarget::CreateOffscreenTarget(
        CVURenderTarget::VU_RENDER_TARGET_COLOR, static_cast<VU_UINT32>(viewport.GetWidth()),
        static_cast<VU_UINT32>(viewport.GetHeight())));
    target->SetDeviceDiagonalPixelRatio(last->GetDeviceDiagonalPixelRatio());
    target->SetDeviceHorizontalPixelRatio(last->GetDeviceHorizontalPixelRatio());
    target->SetDeviceVerticalPixelRatio(last->GetDeviceVerticalPixelRatio());
    target->SetClearColor(last->GetClearColor());
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
    return target;
}

CVUPerspectiveCameraSceneNode* CreateAdjustmentCamera(CVUSceneNode* parent, CVUPerspectiveCameraSceneNode* source)
{
    // Copies the view settings of the composition's camera, so that the layers drawn into the
    // offscreen target are seen from the same place. Without a source camera the new one keeps the
    // values it was constructed with. The name must stay as it is, because later adjustment layers
    // of the same parent look for it.
    CVUPerspectiveCameraSceneNode* camera = new CVUPerspectiveCameraSceneNode();
    camera->SetName(SuffixedName(parent, "_AL Camera"));
    camera->SetSceneManager(parent->GetSceneManager());
    if (source != nullptr)
    {
        camera->SetAspectRatio(source->GetAspectRatio());
        camera->SetFarPlane(source->GetFarPlane());
        camera->SetFOV(source->GetFOV());
        camera->SetNearPlane(source->GetNearPlane());
        const glm::vec3 position = source->GetPosition();
        camera->SetPosition(position.x, position.y, position.z);
        camera->SetTarget(source->GetTarget());
        camera->SetUpVector(source->GetUpVector());
    }
    return camera;
}

CVUSceneNode* CreateAdjustmentOutput(CVUSceneNode* parent, const CVUSharedPtr<CVURenderTarget>& target,
                                     const CVUViewport& viewport)
{
    // Builds the quad that shows the offscreen image inside the parent, as large as the viewport
    // and with a flipping copy shader. It is marked as not interactive, so that it does not take
    // events meant for the layers it covers. The quad is not in the tree yet: the caller must
    // either add it or delete it.
    CVUSceneNode* output = new CVUSceneNode();
    output->SetName(SuffixedName(parent, "_AL Output"));
    output->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(
        static_cast<VU_FLOAT>(viewport.GetWidth()), static_cast<VU_FLOAT>(viewport.GetHeight()), true));
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    material->SetTexture(0, ColourTexture(target), static_cast<VU_FLOAT*>(nullptr));
    material->SetShaderProgram(CVUSystemAssetHelper::GetAssetProgramEffectFlipCopy());
    output->SetMaterial(material, 0);
    output->SetAnchorPoint(0.0f, 0.0f, 0.0f);
    output->SetPosition(0.0f, 0.0f, 0.0f);
    output->SetRotation(0.0f, 0.0f, 0.0f);
    output->SetOrientation(0.0f, 0.0f, 0.0f);
    output->SetSceneManager(parent->GetSceneManager());
    output->SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE);
    return output;
}

int ChildIndex(const CVUSceneNode* parent, const CVUSceneNode* child)
{
    // A child that is not found gives -1, which the caller's + 1 turns into index 0.
    for (unsigned int i = 0; i < parent->GetChildCount(); ++i)
    {
        if (parent->GetChild(i) == child)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace

// Makes adjustment layers act on the content below them. The first one of a parent creates an
// offscreen target, a camera and an output quad, and sends the children up to and including itself
// into that target; a later one finds the camera by name and uses its target again. The layer's
// effect then reads the target's image. The nodes must already be in the tree, because parents and
// child order are used, and their effects must already be attached. A layer that cannot be handled
// is logged and left out.
void CVUAEFilterUtilities::ProcessAdjustmentLayerEffects(VU_NODE_LIST* items,
                                                         CVUPerspectiveCameraSceneNode* compositionCamera)
{
    if (items == nullptr)
    {
        return;
    }
    for (const VU_NODE_LIST_ITEM& item : *items)
    {
        CVUSceneNode* node = item.m_pNode;
        if (node == nullptr || node->GetEffectCount() == 0)
        {
            continue;
        }
        CVUAdjustmentLayerSceneNode* layer = VuDynamicCast<CVUAdjustmentLayerSceneNode>(node);
        if (layer == nullptr)
        {
            continue;
        }
        CVUSharedPtr<CVUEffect> effect = node->GetEffect(0);
        // A counted effect that is null is an internal contradiction and not something a file can
        // describe as a skipped layer, so the process stops here.
        if (effect.Get() == nullptr)
        {
            VU_LOG(ADJUSTMENT_TAG, VU_LOG_SEVERITY_FATAL,
                   "Assertion failed: Effect not present on expected effect applied node");
            abort();
        }
        const CVUEffect::EFFECT_CONFIG config = effect->GetConfig();
        CVUSceneNode* parent = node->GetParent();
        if (parent == nullptr)
        {
            // Reachable from a file (a layer that names itself as parent):
            // the layer is left as it is and the import goes on.
            VU_LOG(ADJUSTMENT_TAG, VU_LOG_SEVERITY_ERROR, "Adjustment Layer effects must be within a composition");
            continue;
        }
        const CVUString cameraName = SuffixedName(parent, "_AL Camera");
        CVUSharedPtr<CVURenderTarget> target;
        CVUSharedPtr<CVURenderTarget> last;
        CVUViewport viewport;
        // A camera from an earlier adjustment layer ends the search, and its target is used again.
        // Without one, last holds the target of the parent's last child when the loop ends, and
        // the choice below is based on that.
        for (unsigned int i = 0; i < parent->GetChildCount(); ++i)
        {
            CVUSceneNode* child = parent->GetChild(i);
            last = child->GetRenderTarget();
            const CVUAbstractCameraSceneNode* camera = child->GetNode<CVUAbstractCameraSceneNode>(1u);
            if (last.Get() != nullptr && camera != nullptr && camera->GetName() == cameraName)
            {
                target = last;
                viewport = target->GetViewport();
                break;
            }
        }
        CVUSceneNode* output = nullptr;
        if (target.Get() == nullptr)
        {
            const bool offscreen = last.Get() != nullptr &&
                                   (last->GetTargetType() == CVURenderTarget::VU_RENDER_TARGET_COLOR ||
                                    last->GetTargetType() == CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH);
            // If the last child already draws into an offscreen colour target, that one is used
            // directly. No camera and no quad are made then, and output stays null.
            if (offscreen)
            {
                target = last;
                viewport = target->GetViewport();
            }
            else
            {
                const int width = VU_TO_INT(parent->GetSize().x);
                const int height = VU_TO_INT(parent->GetSize().y);
                if (width <= 0 || height <= 0)
                {
                    VU_LOG(ADJUSTMENT_TAG, VU_LOG_SEVERITY_ERROR,
                           "Adjustment Layer [%s] is within a composition of zero size; it is skipped",
                           node->GetName().GetData());
                    continue;
                }
                target = CreateAdjustmentTarget(last, config, node);
                if (target.Get() == nullptr)
                {
                    continue;
                }
                CVUPerspectiveCameraSceneNode* camera = CreateAdjustmentCamera(parent, compositionCamera);
                viewport = target->GetViewport();
                // The camera becomes child 0, ahead of the layers it is meant for, and this moves
                // the other children up by one.
                parent->AddChild(camera, 0);
                camera->SetViewport(CVUViewport(0, 0, width, height));
                // Starting at 0 gives the new camera the target too, which is how the search above
                // recognises it next time. With the children camera, A, B, adjustment layer and C,
                // the first four get the target and C keeps its own.
                for (unsigned int i = 0; i < parent->GetChildCount(); ++i)
                {
                    CVUSceneNode* child = parent->GetChild(i);
                    child->SetRenderTarget(target);
                    child->SetUseLocalTransformAndAlpha(true);
                    if (child == node)
                    {
                        break;
                    }
                }
                output = CreateAdjustmentOutput(parent, target, viewport);
            }
        }
        // The target may come from an existing child, so its type is tested here once for all
        // paths; the static cast to CVUOffscreenRenderTarget further down depends on it. The quad
        // is not in the tree yet, so skipping the layer means deleting it.
        if (target->GetTargetType() != CVURenderTarget::VU_RENDER_TARGET_COLOR &&
            target->GetTargetType() != CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH)
        {
            VU_LOG(ADJUSTMENT_TAG, VU_LOG_SEVERITY_ERROR,
                   "Adjustment Layer [%s] found a target that is not an offscreen colour target; it is skipped",
                   node->GetName().GetData());
            delete output;
            continue;
        }
        if (viewport.GetWidth() <= 0 || viewport.GetHeight() <= 0)
        {
            VU_LOG(ADJUSTMENT_TAG, VU_LOG_SEVERITY_ERROR,
                   "Adjustment Layer [%s] has a target viewport of zero size; it is skipped",
                   node->GetName().GetData());
            delete output;
            continue;
        }
        const CVUString outputName = SuffixedName(parent, "_AL Output");
        CVUSceneNode* placed = nullptr;
        // A parent has one output quad, which moves along behind the adjustment layer handled
        // last. An existing one is taken out of the tree and reused, and a newly made one is
        // dropped in its favour. The search goes from the end and leaves out index 0, where the
        // camera is placed.
        for (int i = static_cast<int>(parent->GetChildCount()) - 1; i >= 1; --i)
        {
            CVUSceneNode* child = parent->GetChild(static_cast<unsigned int>(i));
            if (child->GetName() == outputName)
            {
                placed = child;
                parent->RemoveChild(child);
                delete output;
                output = nullptr;
                break;
            }
        }
        if (placed == nullptr)
        {
            placed = output;
        }
        if (placed != nullptr)
        {
            // The index is taken after the removal above, because that may have shifted the layer.
            // With camera, A, layer 1, quad, B and layer 2, removing the quad puts layer 2 at
            // index 4, and the quad goes in at 5.
            parent->AddChild(placed, ChildIndex(parent, node) + 1);
        }

        // The effect reads the offscreen image as its input from here on. An effect without a
        // material at this index skips the step.
        CVUSharedPtr<CVUMaterial> firstPass = effect->GetMaterial(1);
        if (firstPass.Get() != nullptr)
        {
            firstPass->SetTexture(0, ColourTexture(target), static_cast<VU_FLOAT*>(nullptr));
        }
        effect->SetRenderTarget(target.StaticCast<CVUOffscreenRenderTarget>(), 0);
        node->SetRenderTarget(target);
        CVUSharedPtr<CVUMaterial> material = node->GetMaterial(0);
        if (material.Get() != nullptr)
        {
            material->SetBlendMode(CVURenderSystem::VU_BLEND_CONSTANT_ALPHA);
        }
        layer->PrepareAndSetViewport(&viewport);
        node->SetSpecialTypeFlag(VU_SPECIAL_EVENT_TARGET_NOT_INTERACTIVE);
    }
}

// Links the flat list into a tree. Items without a parent id go under root, the others under the
// node with that id, and a node whose parent cannot be used is deleted together with its subtree.
// i moves on only after a node was attached; after a removal the next item slides into its place.
// The result is true on each path, so refused layers show up in the shorter list and not in the
// return value.
bool CVUAEFilterUtilities::AddNodes(CVUSceneNode* root, VU_NODE_LIST* nodes)
{
    if (root == nullptr || nodes == nullptr)
    {
        return true;
    }
    size_t i = 0;
    while (i < nodes->size())
    {
        VU_NODE_LIST_ITEM& item = (*nodes)[i];
        if (!item.m_bHasParent)
        {
            root->AddChild(item.m_pNode);
            ++i;
            continue;
        }
        CVUSceneNode* parent = nullptr;
        // The whole list is searched, so a parent may come after its child. If item 0 has its
        // parent at item 3, it is attached there now, and item 3 joins the tree on its own turn.
        // The first node with the id wins.
        for (const VU_NODE_LIST_ITEM& other : *nodes)
        {
            if (other.m_pNode->GetID() == item.m_nParentID)
            {
                parent = other.m_pNode;
                break;
            }
        }
        // A parent that already lies beneath the node (parent links that
        // form a cycle) would make the tree a loop: the node is refused like
        // one whose parent is missing.
        const bool cycle = parent != nullptr && parent != item.m_pNode && IsInSubtree(parent, item.m_pNode);
        // If layer 1 names 2 as its parent and layer 2 names 1, layer 1 is attached beneath 2
        // first. On layer 2's turn its parent already lies beneath it, so layer 2 is refused and
        // layer 1 goes with it.
        if (cycle)
        {
            AEF_LOG_ERROR("Layer [%s] (id %d): its parent links form a cycle through layer [%s] (id %d); the layer "
                          "is skipped with the layers beneath it",
                          item.m_pNode->GetName().GetData(), static_cast<int>(item.m_pNode->GetID()),
                          parent->GetName().GetData(), static_cast<int>(item.m_nParentID));
        }
        if (parent != nullptr && parent != item.m_pNode && !cycle)
        {
            parent->AddChild(item.m_pNode);
            item.m_pNode->DrawInFrontOfChildren(root);
            ++i;
            continue;
        }
        // The parent is missing (or is the node itself): the node goes, and
        // with it every node attached beneath it so far; their items leave
        // the list first, so that nothing reaches a destroyed node later.
        CVUSceneNode* doomed = item.m_pNode;
        // Entries erased in front of i shift the rest down, so i has to go back by their number.
        // With the items A, B, C and D, i at 2 and A attached beneath the refused C, both A and C
        // are erased, removedBefore is 1 and i becomes 1, which is now D. The node pointer was
        // copied out beforehand because item refers into the vector that is about to change.
        size_t removedBefore = 0;
        for (size_t k = 0; k < i; ++k)
        {
            if (IsInSubtree((*nodes)[k].m_pNode, doomed))
            {
                ++removedBefore;
            }
        }
        nodes->erase(std::remove_if(nodes->begin(), nodes->end(),
                                    [doomed](const VU_NODE_LIST_ITEM& entry)
                                    { return IsInSubtree(entry.m_pNode, doomed); }),
                     nodes->end());
        delete doomed;
        i -= removedBefore;
    }
    return true;
}

namespace
{
// The template asset names being built on this thread, outermost first.
thread_local std::vector<CVUString> t_buildChain;
} // namespace

// Fills the embedded views in the list from their templates. BuildFromTemplate can lead back into
// this function for compositions inside compositions, and t_buildChain carries the names across
// those nested calls. Views that are already initialised are left alone. The result is true on
// each path: a composition that cannot be built is logged and does not stop the others.
bool CVUAEFilterUtilities::BuildSubTree(CVUSceneManager* manager, VU_NODE_LIST* nodes)
{
    if (nodes == nullptr)
    {
        return true;
    }
    for (const VU_NODE_LIST_ITEM& item : *nodes)
    {
        CVUSceneView* view = VuDynamicCast<CVUSceneView>(item.m_pNode);
        if (view == nullptr || view->IsInitialized())
        {
            continue;
        }
        CVUSharedPtr<CVUViewTemplate> viewTemplate;
        CVUString name;
        if (item.m_pViewTemplate)
        {
            viewTemplate = item.m_pViewTemplate->GetTemplate();
            name = item.m_pViewTemplate->GetName();
        }
        if (!viewTemplate)
        {
            AEF_LOG_ERROR("Embedded composition [%s] could not be read; view [%s] stays empty", name.GetData(),
                          view->GetName().GetData());
            view->MarkLeftEmpty();
            continue;
        }
        // A name that is already on the chain would be built inside itself without end. If Menu
        // embeds Panel and Panel embeds Menu, the inner Menu is found here while Menu and Panel
        // are being built; that view stays empty, and the log shows Menu > Panel > Menu.
        if (std::find(t_buildChain.begin(), t_buildChain.end(), name) != t_buildChain.end())
        {
            std::string chain;
            for (const CVUString& link : t_buildChain)
            {
                chain += link.GetData();
                chain += " > ";
            }
            chain += name.GetData();
            AEF_LOG_ERROR("Embedded composition cycle: [%s]", chain.c_str());
            view->MarkLeftEmpty();
            continue;
        }
        // The push and the pop must stay paired around the build. A name left behind would make
        // the next use of the same composition look like a cycle, whereas two views side by side
        // may embed it, because it leaves the chain between them.
        t_buildChain.push_back(name);
        const bool built = view->BuildFromTemplate(manager, item.m_pViewTemplate);
        t_buildChain.pop_back();
        if (!built)
        {
            // The message is logged as fatal, but the loop goes on with the next view.
            VU_LOG(TAG, VU_LOG_SEVERITY_FATAL,
                   "Assertion failed: Failed to build embedded composition from template: Class: %s, Node Name: %s",
                   viewTemplate->GetViewClassName().GetData(), view->GetName().GetData());
        }
    }
    return true;
}
