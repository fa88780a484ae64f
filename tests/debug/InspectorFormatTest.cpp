#include <gtest/gtest.h>

#include "VuInspectorWidgetPriv.h"

namespace
{
struct ByteCase
{
    unsigned long long bytes;
    const char* text;
};

TEST(InspectorFormatBytes, UnitsAndRounding)
{
    const ByteCase cases[] = {
        {0ULL, "0 bytes"},
        {1023ULL, "1023 bytes"},
        {1024ULL, "1.0 kB"},
        {1536ULL, "1.5 kB"},
        // 1023.999 kB in single precision rounds up to one decimal.
        {1048575ULL, "1024.0 kB"},
        {1048576ULL, "1.0 MB"},
        {3145728ULL, "3.0 MB"},
        {5ULL * 1024 * 1024 * 1024, "5120.0 MB"},
    };
    for (const ByteCase& c : cases)
    {
        EXPECT_EQ(std::string(c.text), vuro_inspector::FormatBytes(c.bytes).ToStdString()) << c.bytes;
        // The signed entry point gives the same text for every count both take.
        EXPECT_EQ(std::string(c.text),
                  vuro_inspector::FormatBytes(static_cast<long long>(c.bytes)).ToStdString())
            << c.bytes;
    }
}

TEST(InspectorFormatBytes, NegativeSignedCountIsPlainBytes)
{
    EXPECT_EQ("-1 bytes", vuro_inspector::FormatBytes(-1LL).ToStdString());
    EXPECT_EQ("-5000 bytes", vuro_inspector::FormatBytes(-5000LL).ToStdString());
}
} // namespace
