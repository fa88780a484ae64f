#ifndef VUAEFILTERUTILITIES_H
#define VUAEFILTERUTILITIES_H

#include "utility/VuString.h"

namespace aefilter
{
class AELayout;
class AETimeline;
}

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
};

#endif
