#include <gtest/gtest.h>

#include "utility/VuColor.h"

// A static initialiser of this file reads a named colour defined in another
// file. The colours are constant-initialised, so the copy holds the value
// whatever order the files are initialised in.
namespace
{
const CVUColor g_copiedAtStartUp = CVUColor::Cyan;
const unsigned int g_packedAtStartUp = CVUColor::Cyan.GetPackedColor(CVUColor::RGBA);
} // namespace

TEST(ColorStaticInit, ConstantIsReadableDuringStaticInitialisation)
{
    EXPECT_EQ(0x00FFFFFFu, g_packedAtStartUp);
    EXPECT_EQ(0, g_copiedAtStartUp.GetRedByte());
    EXPECT_EQ(255, g_copiedAtStartUp.GetGreenByte());
    EXPECT_EQ(255, g_copiedAtStartUp.GetAlphaByte());
}
