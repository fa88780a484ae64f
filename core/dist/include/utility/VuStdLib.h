#ifndef VUSTDLIB_H
#define VUSTDLIB_H

// The engine's C-level layer: allocation, files, a read cursor over memory,
// whole-file helpers, directories, the microsecond clock, Base64 and a few
// small helpers. Portable code goes through these instead of calling the C
// library and the operating system directly.

#include <cstdio>
#include <cwchar>
#include <vector>

#include "utility/VuTypes.h"

class CVUString;

// ---------------------------------------------------------------------------
// Allocation. Buffers handed out by the C-level functions are freed with
// VU_FREE.
// ---------------------------------------------------------------------------
void *VU_MALLOC(int size);
// One size, not a count and an element size: malloc followed by zero fill.
void *VU_CALLOC(int size);
void *VU_REALLOC(void *pointer, int size);
void VU_FREE(void *pointer);

// ---------------------------------------------------------------------------
// Seek origins shared by the memory cursor and the file functions. These are
// the engine's own codes, not the C library's SEEK_* values.
// ---------------------------------------------------------------------------
enum VU_SEEK_ORIGIN
{
    VU_SEEK_SET = 0, // from the start
    VU_SEEK_END = 1, // from the end
    VU_SEEK_CUR = 2  // from the current position
};

// ---------------------------------------------------------------------------
// Read cursor over a caller-owned memory buffer.
// ---------------------------------------------------------------------------
struct memsource_struct
{
    const unsigned char *data; // caller's buffer, neither copied nor freed
    int position;              // byte offset from data
    unsigned int size;         // byte count of the buffer
};

memsource_struct *VU_MOPEN(const unsigned char *data, unsigned int size);
void VU_MCLOSE(memsource_struct *source);
int VU_MTELL(memsource_struct *source);
// Origin 0 sets the position, 1 sets it to size - offset, 2 adds the offset.
// The position is not bounded here; reads check it.
void VU_MSEEK(memsource_struct *source, int offset, int origin);
// Copies size * count bytes and returns count, or copies nothing and returns
// 0 when the bytes do not lie wholly inside the buffer.
int VU_MREAD(void *destination, int size, int count, memsource_struct *source);

// ---------------------------------------------------------------------------
// Untyped adapters: the GIF and TGA decoders read from a file or from memory
// through one set of callbacks.
// ---------------------------------------------------------------------------
typedef void (*VU_VOID_SEEK_FUNC)(void *handle, int offset, int origin);
typedef int (*VU_VOID_READ_FUNC)(void *destination, int size, int count, void *handle);
typedef int (*VU_VOID_TELL_FUNC)(void *handle);
typedef void *(*VU_VOID_OPEN_FUNC)(void *first, char *second, unsigned int size);
typedef void (*VU_VOID_CLOSE_FUNC)(void *handle);

void *VU_VOID_MOPEN(void *data, char *unused, unsigned int size);
void VU_VOID_MCLOSE(void *handle);
int VU_VOID_MTELL(void *handle);
void VU_VOID_MSEEK(void *handle, int offset, int origin);
int VU_VOID_MREAD(void *destination, int size, int count, void *handle);

void *VU_VOID_FOPEN(void *path, char *mode, unsigned int unused);
void VU_VOID_FCLOSE(void *handle);
int VU_VOID_FTELL(void *handle);
void VU_VOID_FSEEK(void *handle, int offset, int origin);
int VU_VOID_FREAD(void *destination, int size, int count, void *handle);

// ---------------------------------------------------------------------------
// Files.
// ---------------------------------------------------------------------------
FILE *VU_FOPEN(void *unused, const char *path, const char *mode);
FILE *VU_WFOPEN(void *unused, const wchar_t *path, const wchar_t *mode);
void VU_FCLOSE(FILE *file);
void VU_FSEEK(FILE *file, int offset, int origin);
int VU_FTELL(FILE *file);
int VU_TRUNCATE(FILE *file, int length);

// The whole file in a new buffer of size + extra + 1 bytes (the byte at
// size + extra is 0; the extra bytes are left for the caller). Null and
// *size 0 on failure. Free the buffer with VU_FREE.
char *VuReadFile(FILE *file, unsigned int *size, unsigned int extra);
bool VuCopyFile(const char *from, const char *to);
bool VuFilesAreIdentical(const char *first, const char *second);
bool VuDeleteFile(const char *path);
// Has no meaning on this platform: writes nothing and returns false.
bool VuGetFileName(char &name, char *path);
// Reads the next line with content: cut at the line feed and at the first
// ';' (comment); lines left blank are skipped. 0 on success, -1 at the end.
int GetLine(char *buffer, int size, FILE *file);

// ---------------------------------------------------------------------------
// Directories.
// ---------------------------------------------------------------------------
CVUString VuGetLocalDirectory();
// Creates every missing directory along the path. The working directory is
// never changed.
bool VuMakeDirectory(const CVUString &path);

// ---------------------------------------------------------------------------
// Clock.
// ---------------------------------------------------------------------------
// Monotonic microseconds from an arbitrary origin (CLOCK_MONOTONIC, or the source
// set with VuSetTimeSource).
VU_UINT64 VuGetTimeuS();
// Process-wide test seam: VuGetTimeuS returns the source's answer from now on; null
// restores the monotonic clock. The frame clock follows it while its own source is unset.
typedef VU_UINT64 (*VuTimeSource)();
void VuSetTimeSource(VuTimeSource source);
// Sleeps until 1/fps seconds have passed since its previous return.
void VULockFrameRate(int fps);

// ---------------------------------------------------------------------------
// Base64 (RFC 4648 alphabet, no line breaks, no terminating 0).
// ---------------------------------------------------------------------------
std::vector<VU_CHAR> VuBase64Encode(const VU_CHAR *data, VU_UINT32 length);
std::vector<VU_CHAR> VuBase64Decode(const VU_CHAR *text, VU_UINT32 length);

// ---------------------------------------------------------------------------
// Others.
// ---------------------------------------------------------------------------
bool VuIsLittleEndian();
bool VuIsBigEndian();
// 16-bit pseudo-random numbers from a fixed seed.
VU_UINT16 RandomWORD();
int VU_MIN4(int a, int b, int c, int d);
int VU_MAX4(int a, int b, int c, int d);

#endif
