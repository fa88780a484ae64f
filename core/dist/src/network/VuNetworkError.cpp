#include "network/VuNetworkError.h"

#include <string.h>

const char* const kCVUPOSIXErrorDomain = "com.vuroengine.network.posix";

CVUNetworkError CVUNetworkError::FromErrno(int error)
{
    char buffer[256];
    // The GNU strerror_r returns the text, in the buffer or elsewhere.
    const char* text = strerror_r(error, buffer, sizeof(buffer));
    return CVUNetworkError(kCVUPOSIXErrorDomain, error, text != nullptr ? text : "");
}
