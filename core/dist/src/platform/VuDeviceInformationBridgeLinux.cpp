/*
 * Reports the machine's identity: hardware and kernel release from uname, plus an identifier that
 * stays the same between runs. The identifier is a random version 4 UUID kept in a file under the
 * application's data path. It is read if the file holds a well-formed one, and otherwise generated
 * and put in place there. When no identifier can be had or stored, the result is an empty string.
 */
#include "platform/VuDeviceInformationBridgeLinux.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>

#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUDeviceInformationBridgeLinux";
const size_t UID_TEXT_LENGTH = 36;

// Accepts only the form NewUIDText writes: 36 characters, dashes at 8, 13, 18 and 23, and
// upper-case hex digits elsewhere. Lower-case digits are rejected, and a file holding them is
// replaced.
bool IsUIDText(const char* text, size_t length)
{
    if (length != UID_TEXT_LENGTH)
    {
        return false;
    }
    for (size_t i = 0; i < length; ++i)
    {
        const char c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')))
        {
            return false;
        }
    }
    return true;
}

// Leaves uid untouched unless the file holds a valid identifier.
bool ReadUIDFile(const CVUString& path, CVUString& uid)
{
    const int fd = open(path.GetData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        return false;
    }
    // Room for the 36 characters, a newline and one more, so an overlong file shows: 37 bytes
    // ending in a newline pass, while 38 bytes leave at least 37 after trimming and fail the
    // length check.
    char text[UID_TEXT_LENGTH + 2];
    const ssize_t count = read(fd, text, sizeof(text));
    close(fd);
    // A failed read gives -1 and counts as an empty file.
    size_t length = count > 0 ? static_cast<size_t>(count) : 0;
    if (length > 0 && text[length - 1] == '\n')
    {
        --length;
    }
    if (!IsUIDText(text, length))
    {
        return false;
    }
    uid = CVUString(std::string(text, length).c_str());
    return true;
}

// Turns 16 random bytes into 32 hex digits and 4 dashes, which with the terminator exactly fill
// the 37-character array. Returns false if the system gives no random bytes.
bool NewUIDText(char (&text)[UID_TEXT_LENGTH + 1])
{
    unsigned char bytes[16];
    size_t filled = 0;
    // getrandom may return fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from what is already filled.
    while (filled < sizeof(bytes))
    {
        const ssize_t count = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (count < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return false;
        }
        filled += static_cast<size_t>(count);
    }
    // The masks keep the random low bits and fix the high ones: 0xAB becomes 0x4B here, and 0xFF
    // becomes 0xBF in byte 8.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
             bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
             bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return true;
}
}  // namespace

CVUDeviceInformationBridgeLinux::CVUDeviceInformationBridgeLinux()
{
}

CVUDeviceInformationBridgeLinux::~CVUDeviceInformationBridgeLinux()
{
}

CVUString CVUDeviceInformationBridgeLinux::GetDeviceModel()
{
    struct utsname name;
    return uname(&name) == 0 ? CVUString(name.machine) : CVUString();
}

CVUString CVUDeviceInformationBridgeLinux::GetDeviceUID()
{
    // Peeking does not create a context, so asking for the identifier before or after the
    // application's life just gives an empty string.
    CVUAppContext* context = CVUAppContext::PeekInstance();
    CVUApp* app = context != nullptr ? context->GetApp() : nullptr;
    if (app == nullptr)
    {
        return CVUString();
    }
    return ReadOrCreateUID(app->GetDataPath());
}

CVUString CVUDeviceInformationBridgeLinux::GetDeviceOSName()
{
    return CVUString("Linux");
}

CVUString CVUDeviceInformationBridgeLinux::GetOSVersion()
{
    struct utsname name;
    return uname(&name) == 0 ? CVUString(name.release) : CVUString();
}

bool CVUDeviceInformationBridgeLinux::HasHardwareBackButton()
{
    return false;
}

CVUString CVUDeviceInformationBridgeLinux::ReadOrCreateUID(const CVUString& dataPath)
{
    if (dataPath.IsEmpty())
    {
        return CVUString();
    }
    CVUString path(dataPath);
    if (!path.EndsWith("/"))
    {
        path += "/";
    }
    path += UID_FILE_NAME;

    CVUString uid;
    if (ReadUIDFile(path, uid))
    {
        return uid;
    }
    char text[UID_TEXT_LENGTH + 1];
    if (!NewUIDText(text))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "No random source for the device identifier.");
        return CVUString();
    }
    // The new identifier is written beside the file and linked into place, so that a
    // reader never sees a half-written file and two first callers agree on one
    // identifier. A file that holds no identifier is replaced.
    CVUString temporary(path);
    temporary += ".new";
    const int fd = open(temporary.GetData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot write the device identifier to %s", path.GetData());
        return CVUString();
    }
    const bool written = write(fd, text, UID_TEXT_LENGTH) == static_cast<ssize_t>(UID_TEXT_LENGTH);
    // A delayed write error can surface at close, so both results must be good before the file is
    // put in place.
    const bool closed = close(fd) == 0;
    bool placed = false;
    if (written && closed)
    {
        // link fails with EEXIST instead of overwriting, so an identifier placed by another caller
        // since the first read wins and is returned. Any other failure, or an existing file
        // without a valid identifier, goes on to rename, which does overwrite.
        if (link(temporary.GetData(), path.GetData()) == 0)
        {
            placed = true;
        }
        else if (errno == EEXIST && ReadUIDFile(path, uid))
        {
            unlink(temporary.GetData());
            return uid;
        }
        else
        {
            placed = rename(temporary.GetData(), path.GetData()) == 0;
        }
    }
    // After link the temporary name is a second name for the same file and must go; after rename
    // it no longer exists and this call has no effect.
    unlink(temporary.GetData());
    if (!placed)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot write the device identifier to %s", path.GetData());
        return CVUString();
    }
    return CVUString(text);
}
