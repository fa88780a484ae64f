#include <gtest/gtest.h>

#include "utility/VuStdLib.h"

// Kept alone in its file and read before anything else in the program calls
// RandomWORD, so the sequence starts at the fixed seed.
TEST(StdLibRandom, FixedSequenceFromTheSeed)
{
    EXPECT_EQ(43441, RandomWORD());
    EXPECT_EQ(751, RandomWORD());
    EXPECT_EQ(45977, RandomWORD());
}
