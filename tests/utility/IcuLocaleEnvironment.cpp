#include <gtest/gtest.h>

#include <unicode/locid.h>

// Case mapping follows ICU's default locale, which ICU derives from the
// environment. The tests pin it (the engine itself never sets it), so results
// are the same on every machine.
namespace
{
class PinnedIcuLocale : public ::testing::Environment
{
public:
    void SetUp() override
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("en", "US"), status);
        ASSERT_TRUE(U_SUCCESS(status));
    }
};

::testing::Environment* const pinnedIcuLocale = ::testing::AddGlobalTestEnvironment(new PinnedIcuLocale);
}
