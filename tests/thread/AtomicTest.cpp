/*
 * Checks CVUAtomic on a single thread: what each operation returns against what it leaves stored,
 * for int, unsigned, 64-bit, bool and pointer words. The statements of a test build on one
 * another, since most expectations start from the value the previous line left. The bool test also
 * fixes the word sizes at compile time.
 */
#include <gtest/gtest.h>

#include "thread/VuAtomic.h"

TEST(Atomic, IntegerArithmeticReturnsTheDocumentedValues)
{
    CVUAtomic<int> i(0);
    EXPECT_EQ(0, i.FetchAndSub(1));
    EXPECT_EQ(-1, i.Load());
    EXPECT_EQ(-1, i++);
    EXPECT_EQ(0, i.Load());
    EXPECT_EQ(5, i.AddAndFetch(5));
    EXPECT_EQ(5, i.FetchAndAdd(2));
    EXPECT_EQ(4, i.SubAndFetch(3));
    EXPECT_EQ(4, i--);
    EXPECT_TRUE(i == 3);
    EXPECT_TRUE(i != 4);

    CVUAtomic<unsigned int> u(1);
    EXPECT_EQ(0u, --u);
    // Unsigned words wrap: 0 - 1 gives 0xFFFFFFFF, and the increment after it comes back to 0.
    EXPECT_EQ(0xFFFFFFFFu, --u);
    EXPECT_EQ(0u, ++u);
    u = 7;
    EXPECT_EQ(7u, static_cast<unsigned int>(u));

    CVUAtomic<unsigned long long> big(0xFFFFFFFFull);
    // The carry has to cross bit 32: 0xFFFFFFFF + 1 is 0x100000000, which 32-bit arithmetic would
    // turn into 0.
    EXPECT_EQ(0x100000000ull, ++big);
    EXPECT_EQ(0x100000010ull, big += 16);
    EXPECT_EQ(0x100000010ull, big++);
    big.Store(3);
    EXPECT_EQ(3ull, big.Load());
}

TEST(Atomic, CompareAndSwapReturnsTheObservedValue)
{
    CVUAtomic<unsigned int> u(5);
    EXPECT_EQ(5u, u.CompareAndSwap(5, 9));
    EXPECT_EQ(9u, u.Load());
    // Expected differs: nothing changes and the stored value comes back.
    EXPECT_EQ(9u, u.CompareAndSwap(5, 1));
    EXPECT_EQ(9u, u.Load());

    CVUAtomic<unsigned long long> big(1ull << 40);
    EXPECT_EQ(1ull << 40, big.CompareAndSwap(0, 1));
    // A successful swap also returns the old value, so a caller learns of success by comparing the
    // result with the expected value.
    EXPECT_EQ(1ull << 40, big.CompareAndSwap(1ull << 40, 2));
    EXPECT_EQ(2ull, big.Load());
}

TEST(Atomic, BoolIsAZeroOrOneWord)
{
    CVUAtomic<bool> flag(false);
    EXPECT_FALSE(flag.Load());
    flag = true;
    EXPECT_TRUE(flag);
    EXPECT_EQ(true, flag.CompareAndSwap(true, false));
    EXPECT_FALSE(flag.Load());
    EXPECT_EQ(false, flag.CompareAndSwap(true, true));
    EXPECT_FALSE(flag.Load());
    static_assert(sizeof(CVUAtomic<bool>) == 4, "a bool atomic is a 32-bit word");
    static_assert(sizeof(CVUAtomic<int>) == 4, "an int atomic is a 32-bit word");
    static_assert(sizeof(CVUAtomic<unsigned long long>) == 8, "64-bit word");
    static_assert(sizeof(CVUAtomic<int*>) == 8, "pointer word");
}

namespace
{
struct Wide
{
    char bytes[24];
    int value;
};
} // namespace

TEST(Atomic, PointerArithmeticCountsElements)
{
    Wide array[4] = {};
    array[2].value = 42;
    CVUAtomic<Wide*> p(array);
    EXPECT_EQ(array + 1, p.AddAndFetch(1));
    // Returns array + 1 but leaves array + 2, the element that holds 42.
    EXPECT_EQ(array + 1, p++);
    EXPECT_EQ(42, (*p).value);
    EXPECT_EQ(42, p->value);
    EXPECT_EQ(array + 1, p.SubAndFetch(1u));
    EXPECT_EQ(array + 1, p.FetchAndSub(1));
    EXPECT_EQ(array, p.Load());

    Wide other;
    EXPECT_EQ(array, p.CompareAndSwap(nullptr, &other));
    EXPECT_EQ(array, p.CompareAndSwap(array, &other));
    EXPECT_EQ(&other, static_cast<Wide*>(p));
    p = nullptr;
    EXPECT_TRUE(p == nullptr);
}
