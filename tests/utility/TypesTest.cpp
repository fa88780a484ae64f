/*
 * Checks the byte sizes of several fixed-width aliases and that VU_NULL initialises a pointer to
 * null.
 */
#include <gtest/gtest.h>
#include "utility/VuTypes.h"

TEST(Types, FixedWidthAliasesHaveTheirSizes)
{
    EXPECT_EQ(1u, sizeof(VU_UINT8));
    EXPECT_EQ(2u, sizeof(VU_INT16));
    EXPECT_EQ(4u, sizeof(VU_INT32));
    EXPECT_EQ(8u, sizeof(VU_INT64));
    EXPECT_EQ(8u, sizeof(VU_UID));
    EXPECT_EQ(4u, sizeof(VU_FLOAT));
}

TEST(Types, NullPointerAlias)
{
    const char* pointer = VU_NULL;
    EXPECT_EQ(nullptr, pointer);
}
