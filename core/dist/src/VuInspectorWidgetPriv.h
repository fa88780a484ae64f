#ifndef VUINSPECTORWIDGETPRIV_H
#define VUINSPECTORWIDGETPRIV_H

#include "utility/VuString.h"

namespace vuro_inspector
{
// A byte count as text: "1023 bytes", "1.5 kB", "3.0 MB" (kilobytes and
// megabytes with one decimal, computed in single precision). No colour tag.
inline CVUString FormatBytes(unsigned long long bytes)
{
    if (bytes < 1024)
    {
        return CVUString::FromValue(bytes) + " bytes";
    }
    const float kiloBytes = static_cast<float>(bytes) / 1024.0f;
    if (kiloBytes < 1024.0f)
    {
        return CVUString::FromFloat(kiloBytes, 1, true, false) + " kB";
    }
    return CVUString::FromFloat(kiloBytes / 1024.0f, 1, true, false) + " MB";
}

// The same text for a signed count: a negative count reads as its decimal
// integer followed by " bytes", like any count below 1024.
inline CVUString FormatBytes(long long bytes)
{
    if (bytes < 0)
    {
        return CVUString::FromValue(bytes) + " bytes";
    }
    return FormatBytes(static_cast<unsigned long long>(bytes));
}
} // namespace vuro_inspector

#endif
