#ifndef VUSTDSTRINGBYTESINK_H
#define VUSTDSTRINGBYTESINK_H

#include <string>

#include <unicode/bytestream.h>

namespace vuro_private
{

// ICU byte sink that appends what ICU writes to a std::string.
class StdStringByteSink : public icu::ByteSink
{
public:
    explicit StdStringByteSink(std::string& target);
    ~StdStringByteSink() override;

    void Append(const char* bytes, int32_t n) override;

private:
    std::string& m_target;
};

}

#endif
