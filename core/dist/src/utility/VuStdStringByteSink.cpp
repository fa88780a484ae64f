/*
 * Passes the bytes ICU emits on to the referenced string; null or non-positive chunks add nothing.
 */
#include "utility/VuStdStringByteSink.h"

namespace vuro_private
{

StdStringByteSink::StdStringByteSink(std::string& target) : m_target(target)
{
}

StdStringByteSink::~StdStringByteSink()
{
}

void StdStringByteSink::Append(const char* bytes, int32_t n)
{
    if (bytes && n > 0)
    {
        m_target.append(bytes, static_cast<size_t>(n));
    }
}

}
