#ifndef VUAEFILTERUTILITIES_H
#define VUAEFILTERUTILITIES_H

#include "smartptr/VuSharedPtr.h"
#include "utility/VuColor.h"
#include "utility/VuString.h"

namespace aefilter
{
class AEColor;
class AELayout;
class AETimeline;
}

class CVUSceneNode;
class CVUTimeline;
class CVUTimelineBackingStore;

// Static functions of the After Effects importer.
class CVUAEFilterUtilities
{
public:
    // Reads a ".layout" file: major version, minor version and byte count N
    // (32-bit integers), then N bytes of one AELayout message. Versions above
    // AEFILTER_MAJOR_VERSION_NUMBER / AEFILTER_MINOR_VERSION_NUMBER are
    // refused. Returns true when the whole message was read and parsed into
    // `layout`; on false the message may hold part of the file and must not
    // be used. A file that cannot be opened gives false without a log line.
    static bool LoadLayout(aefilter::AELayout& layout, const CVUString& path);

    // Reads a ".timeline" file: byte count N, then N bytes of one AETimeline
    // message. Returns true when the message was read and parsed into
    // `timeline`. A refused file writes "Failed to parse project." to the
    // standard error stream (a negative count and a missing file write
    // nothing).
    static bool LoadTimeline(aefilter::AETimeline& timeline, const CVUString& path);

    // A finalized backing store of the message's tracks and markers; never
    // null. Tracks without a target name and custom tracks without keys are
    // skipped; times become whole milliseconds (negative or not-a-number
    // times 0, too large ones the largest count).
    static CVUSharedPtr<CVUTimelineBackingStore> CreateTimelineBackingStore(const aefilter::AETimeline& timeline);
    // Binds the timeline's tracks to the node's direct draw children by layer
    // id (a track without such a child is unbound) and connects those
    // children's effects to their tracks.
    static void SetupTimeline(CVUTimeline* timeline, CVUSharedPtr<CVUTimelineBackingStore> store, CVUSceneNode* node);

    // The colour of the message, each component clamped to 0..1.
    static CVUColor GetCVUColorFromAEColor(const aefilter::AEColor& color);

    // False, with one error line under the tag naming it, for an asset name
    // that could leave the assets folder: an absolute name or one with a ".."
    // component.
    static bool IsAllowedAssetName(const CVUString& name, const char* tag);
};

#endif
