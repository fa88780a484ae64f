// The engine's C-level layer: allocation, files, the memory cursor, the
// clock and small helpers. Directories live in VuFileSystem.cpp and Base64
// in VuBase64.cpp.

#include "utility/VuStdLib.h"

#include <atomic>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <unistd.h>

#include <utf8.h>

#include "utility/VuCStringFunctions.h"

// ---------------------------------------------------------------------------
// Allocation
// ---------------------------------------------------------------------------

// Sizes are signed: a negative size (often a size read from a damaged file)
// is refused rather than turned into a huge unsigned request.
void *VU_MALLOC(int size)
{
    if (size < 0)
    {
        return nullptr;
    }
    return malloc(static_cast<size_t>(size));
}

void *VU_CALLOC(int size)
{
    void *pointer = VU_MALLOC(size);
    if (pointer != nullptr)
    {
        memset(pointer, 0, size);
    }
    return pointer;
}

void *VU_REALLOC(void *pointer, int size)
{
    if (size < 0)
    {
        return nullptr; // the block stays as it was, like any failed realloc
    }
    return realloc(pointer, static_cast<size_t>(size));
}

void VU_FREE(void *pointer)
{
    free(pointer);
}

// ---------------------------------------------------------------------------
// Memory cursor
// ---------------------------------------------------------------------------

memsource_struct *VU_MOPEN(const unsigned char *data, unsigned int size)
{
    memsource_struct *source = static_cast<memsource_struct *>(VU_MALLOC(sizeof(memsource_struct)));
    if (source == nullptr)
    {
        return nullptr;
    }
    source->data = data;
    source->position = 0;
    source->size = size;
    return source;
}

void VU_MCLOSE(memsource_struct *source)
{
    source->data = nullptr;
    source->position = 0;
    source->size = 0;
    VU_FREE(source);
}

int VU_MTELL(memsource_struct *source)
{
    return source->position;
}

void VU_MSEEK(memsource_struct *source, int offset, int origin)
{
    // Positions are worked out in 64 bits and kept as the low 32 bits, so a
    // wild offset never overflows; VU_MREAD refuses whatever lies outside.
    long long position;
    switch (origin)
    {
    case VU_SEEK_SET:
        position = offset;
        break;
    case VU_SEEK_END:
        position = static_cast<long long>(source->size) - offset;
        break;
    case VU_SEEK_CUR:
        position = static_cast<long long>(source->position) + offset;
        break;
    default:
        return;
    }
    source->position = static_cast<int>(static_cast<unsigned int>(position));
}

int VU_MREAD(void *destination, int size, int count, memsource_struct *source)
{
    // The decoders pass sizes read from image headers: negative sizes and
    // counts are refused, and the end is formed in 64 bits so that the
    // product cannot wrap past the bounds test.
    if (size < 0 || count < 0 || source->position < 0)
    {
        return 0;
    }
    const long long bytes = static_cast<long long>(size) * static_cast<long long>(count);
    const long long end = static_cast<long long>(source->position) + bytes;
    if (end > static_cast<long long>(source->size))
    {
        return 0;
    }
    if (bytes > 0)
    {
        memcpy(destination, source->data + source->position, static_cast<size_t>(bytes));
    }
    source->position = static_cast<int>(end);
    return count;
}

// ---------------------------------------------------------------------------
// Adapters
// ---------------------------------------------------------------------------

void *VU_VOID_MOPEN(void *data, char *, unsigned int size)
{
    return VU_MOPEN(static_cast<const unsigned char *>(data), size);
}

void VU_VOID_MCLOSE(void *handle)
{
    VU_MCLOSE(static_cast<memsource_struct *>(handle));
}

int VU_VOID_MTELL(void *handle)
{
    return VU_MTELL(static_cast<memsource_struct *>(handle));
}

void VU_VOID_MSEEK(void *handle, int offset, int origin)
{
    VU_MSEEK(static_cast<memsource_struct *>(handle), offset, origin);
}

int VU_VOID_MREAD(void *destination, int size, int count, void *handle)
{
    return VU_MREAD(destination, size, count, static_cast<memsource_struct *>(handle));
}

void *VU_VOID_FOPEN(void *path, char *mode, unsigned int)
{
    return VU_FOPEN(nullptr, static_cast<const char *>(path), mode);
}

void VU_VOID_FCLOSE(void *handle)
{
    VU_FCLOSE(static_cast<FILE *>(handle));
}

int VU_VOID_FTELL(void *handle)
{
    return VU_FTELL(static_cast<FILE *>(handle));
}

void VU_VOID_FSEEK(void *handle, int offset, int origin)
{
    VU_FSEEK(static_cast<FILE *>(handle), offset, origin);
}

int VU_VOID_FREAD(void *destination, int size, int count, void *handle)
{
    if (size < 0 || count < 0)
    {
        return 0;
    }
    return static_cast<int>(fread(destination, static_cast<size_t>(size), static_cast<size_t>(count),
                                  static_cast<FILE *>(handle)));
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

FILE *VU_FOPEN(void *, const char *path, const char *mode)
{
    return fopen(path, mode);
}

namespace
{
// Wide text (32-bit units) as UTF-8. Units that are no code point are
// written as the replacement character.
std::string WideToUtf8(const wchar_t *text)
{
    std::string result;
    const int length = WCSLEN(text);
    result.reserve(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        const VU_UINT32 unit = static_cast<VU_UINT32>(text[i]);
        const bool valid = unit <= 0x10FFFF && (unit < 0xD800 || unit > 0xDFFF);
        utf8::unchecked::append(valid ? unit : 0xFFFD, std::back_inserter(result));
    }
    return result;
}
} // namespace

FILE *VU_WFOPEN(void *, const wchar_t *path, const wchar_t *mode)
{
    if (path == nullptr || mode == nullptr)
    {
        return nullptr;
    }
    // Converted into strings of their own length: no path is cut or overruns
    // a buffer, however long it is.
    const std::string utf8Path = WideToUtf8(path);
    const std::string utf8Mode = WideToUtf8(mode);
    return fopen(utf8Path.c_str(), utf8Mode.c_str());
}

void VU_FCLOSE(FILE *file)
{
    if (file != nullptr)
    {
        fclose(file);
    }
}

void VU_FSEEK(FILE *file, int offset, int origin)
{
    if (file == nullptr)
    {
        return;
    }
    switch (origin)
    {
    case VU_SEEK_SET:
        fseek(file, offset, SEEK_SET);
        break;
    case VU_SEEK_END:
        fseek(file, offset, SEEK_END);
        break;
    case VU_SEEK_CUR:
        fseek(file, offset, SEEK_CUR);
        break;
    default:
        break;
    }
}

int VU_FTELL(FILE *file)
{
    return static_cast<int>(ftell(file));
}

int VU_TRUNCATE(FILE *file, int length)
{
    // Buffered writes go out first, so that they cannot land after the cut.
    fflush(file);
    return ftruncate(fileno(file), length) == 0 ? 0 : -1;
}

char *VuReadFile(FILE *file, unsigned int *size, unsigned int extra)
{
    *size = 0;
    if (file == nullptr)
    {
        return nullptr;
    }
    VU_FSEEK(file, 0, VU_SEEK_END);
    const int length = VU_FTELL(file);
    if (length < 0)
    {
        return nullptr;
    }
    const unsigned long long total = static_cast<unsigned long long>(length) + extra + 1;
    if (total > static_cast<unsigned long long>(INT_MAX))
    {
        return nullptr;
    }
    char *buffer = static_cast<char *>(VU_MALLOC(static_cast<int>(total)));
    if (buffer == nullptr)
    {
        return nullptr;
    }
    VU_FSEEK(file, 0, VU_SEEK_SET);
    if (fread(buffer, 1, static_cast<size_t>(length), file) != static_cast<size_t>(length))
    {
        VU_FREE(buffer);
        return nullptr;
    }
    buffer[static_cast<unsigned long long>(length) + extra] = 0;
    *size = static_cast<unsigned int>(length);
    return buffer;
}

namespace
{
const size_t FILE_CHUNK_SIZE = 1024 * 1024;
}

bool VuCopyFile(const char *from, const char *to)
{
    FILE *source = fopen(from, "rb");
    if (source == nullptr)
    {
        return false;
    }
    FILE *destination = fopen(to, "wb");
    if (destination == nullptr)
    {
        fclose(source);
        return false;
    }
    char *chunk = static_cast<char *>(malloc(FILE_CHUNK_SIZE));
    bool ok = chunk != nullptr;
    while (ok)
    {
        const size_t read = fread(chunk, 1, FILE_CHUNK_SIZE, source);
        if (read == 0)
        {
            // The end of the file, or a read error.
            ok = ferror(source) == 0;
            break;
        }
        // Every write is checked: a full disk must not pass for a copy.
        if (fwrite(chunk, 1, read, destination) != read)
        {
            ok = false;
        }
    }
    free(chunk);
    fclose(source);
    // Closing flushes the last buffered bytes, so its result counts too.
    if (fclose(destination) != 0)
    {
        ok = false;
    }
    return ok;
}

namespace
{
long FileSize(FILE *file)
{
    fseek(file, 0, SEEK_END);
    const long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    return size;
}
} // namespace

bool VuFilesAreIdentical(const char *first, const char *second)
{
    FILE *a = fopen(first, "rb");
    if (a == nullptr)
    {
        return false;
    }
    FILE *b = fopen(second, "rb");
    if (b == nullptr)
    {
        fclose(a);
        return false;
    }
    bool identical = FileSize(a) == FileSize(b);
    char *chunkA = nullptr;
    char *chunkB = nullptr;
    if (identical)
    {
        chunkA = static_cast<char *>(malloc(FILE_CHUNK_SIZE));
        chunkB = static_cast<char *>(malloc(FILE_CHUNK_SIZE));
        identical = chunkA != nullptr && chunkB != nullptr;
    }
    while (identical)
    {
        const size_t readA = fread(chunkA, 1, FILE_CHUNK_SIZE, a);
        if (readA == 0)
        {
            break;
        }
        const size_t readB = fread(chunkB, 1, FILE_CHUNK_SIZE, b);
        if (readA != readB || memcmp(chunkA, chunkB, readA) != 0)
        {
            identical = false;
        }
    }
    free(chunkA);
    free(chunkB);
    fclose(a);
    fclose(b);
    return identical;
}

bool VuDeleteFile(const char *path)
{
    return remove(path) == 0;
}

bool VuGetFileName(char &, char *)
{
    return false;
}

int GetLine(char *buffer, int size, FILE *file)
{
    for (;;)
    {
        if (fgets(buffer, size, file) == nullptr)
        {
            return -1;
        }
        char *end = strchr(buffer, '\n');
        if (end != nullptr)
        {
            *end = 0;
        }
        end = strchr(buffer, ';');
        if (end != nullptr)
        {
            *end = 0;
        }
        for (const char *c = buffer; *c != 0; ++c)
        {
            if (!isspace(static_cast<unsigned char>(*c)))
            {
                return 0;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------

namespace
{
std::atomic<VuTimeSource> g_pTimeSource(nullptr);
}  // namespace

void VuSetTimeSource(VuTimeSource source)
{
    g_pTimeSource.store(source, std::memory_order_release);
}

VU_UINT64 VuGetTimeuS()
{
    const VuTimeSource source = g_pTimeSource.load(std::memory_order_acquire);
    if (source != nullptr)
    {
        return source();
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<VU_UINT64>(now.tv_sec) * 1000000ull + static_cast<VU_UINT64>(now.tv_nsec) / 1000ull;
}

namespace
{
// Microsecond time at which VULockFrameRate last returned; 0 before its
// first call, so the first call never waits.
VU_UINT64 g_uiFrameReference = 0;
} // namespace

void VULockFrameRate(int fps)
{
    if (fps > 0)
    {
        // A frame period in microseconds: 16,666 for 60 frames per second.
        const VU_UINT64 period = 1000000ull / static_cast<VU_UINT64>(fps);
        const VU_UINT64 now = VuGetTimeuS();
        const VU_UINT64 elapsed = now - g_uiFrameReference;
        if (g_uiFrameReference != 0 && elapsed < period)
        {
            // Sleep out the rest of the period rather than spin.
            const VU_UINT64 wait = period - elapsed;
            timespec request;
            request.tv_sec = static_cast<time_t>(wait / 1000000ull);
            request.tv_nsec = static_cast<long>((wait % 1000000ull) * 1000ull);
            while (clock_nanosleep(CLOCK_MONOTONIC, 0, &request, &request) == EINTR)
            {
            }
        }
    }
    g_uiFrameReference = VuGetTimeuS();
}

// ---------------------------------------------------------------------------
// Others
// ---------------------------------------------------------------------------

bool VuIsLittleEndian()
{
    const VU_UINT32 value = 0x01020304;
    unsigned char first;
    memcpy(&first, &value, 1);
    return first == 4;
}

bool VuIsBigEndian()
{
    return !VuIsLittleEndian();
}

namespace
{
VU_UINT32 g_uiRandomSeed = 12;
}

VU_UINT16 RandomWORD()
{
    g_uiRandomSeed = g_uiRandomSeed * 2147201325u + 715136105u;
    return static_cast<VU_UINT16>((g_uiRandomSeed >> 14) & 0xFFFF);
}

int VU_MIN4(int a, int b, int c, int d)
{
    int result = a < b ? a : b;
    result = result < c ? result : c;
    return result < d ? result : d;
}

int VU_MAX4(int a, int b, int c, int d)
{
    int result = a > b ? a : b;
    result = result > c ? result : c;
    return result > d ? result : d;
}
