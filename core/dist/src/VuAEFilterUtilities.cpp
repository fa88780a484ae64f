#include "import/VuAEFilterUtilities.h"

#include <cstdio>
#include <cstring>

#include "AEFilter.pb.h"
#include "AEFilterVersion.h"
#include "logging/VuLog.h"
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
