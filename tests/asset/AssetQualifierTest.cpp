/*
 * Checks how words such as "xhdpi" or "s4" are recognised and scored for a device. A table gives
 * each word to the first configuration that accepts it, while a scoped data source supplies the
 * screen and surface, and the score is read again from a clone. Further tests take that source
 * away, so that the application context answers, and then leave the context empty, which stops the
 * process. The data source and the context are process-wide, so a test that sets them must clear
 * them before it ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AssetTestSupport.h"
#include "asset/VuAssetConfigurationDataSource.h"
#include "asset/VuDeviceType.h"
#include "asset/VuScreenDensity.h"
#include "asset/VuScreenOrientation.h"
#include "asset/VuScreenSize.h"
#include "asset/VuSurfaceHeight.h"
#include "asset/VuSurfaceWidth.h"
#include "framework/VuAppContext.h"
#include "framework/VuScreen.h"
#include "renderer/VuSurface.h"

namespace
{
// One device, one word and the result expected. A score of 0 means that the device does not
// satisfy the word. For densities any other score is the distance above the word's value plus 1:
// at 326 dpi, xhdpi (320) gives 326 - 320 + 1 = 7 and hdpi (240) gives 87, so the lower non-zero
// score is the closer fit.
struct QualifierCase
{
    const char* what;
    int width, height, xDpi, yDpi;
    // Pixels that the w and h words turn into inches: 750 / 326 = 2.30, and its 2 whole inches
    // plus 1 give w0 a score of 3. Rows for other words leave both at 0.
    VU_INT16 surfaceWidth, surfaceHeight;
    const char* word;
    // False when no configuration accepts the word. A word can be recognised and still score 0, as
    // "land" does on a portrait screen.
    bool recognised;
    VU_UINT32 score;
};

// Screens: 750x1334 at 326 dpi is 2.30 x 4.09 inches (4.69 diagonal);
// 282x376 at 100 dpi is 2.82 x 3.76 inches, a diagonal of exactly 4.7.
const QualifierCase CASES[] = {
    {"xhdpi at 320 dpi", 750, 1334, 320, 320, 0, 0, "xhdpi", true, 1},
    {"xhdpi at 321 dpi", 750, 1334, 321, 321, 0, 0, "xhdpi", true, 2},
    {"xhdpi at 319 dpi", 750, 1334, 319, 319, 0, 0, "xhdpi", true, 0},
    {"xhdpi at 326 dpi", 750, 1334, 326, 326, 0, 0, "xhdpi", true, 7},
    {"hdpi at 326 dpi", 750, 1334, 326, 326, 0, 0, "hdpi", true, 87},
    {"mdpi at 326 dpi", 750, 1334, 326, 326, 0, 0, "mdpi", true, 167},
    {"ldpi at 326 dpi", 750, 1334, 326, 326, 0, 0, "ldpi", true, 207},
    {"xxhdpi at 326 dpi", 750, 1334, 326, 326, 0, 0, "xxhdpi", true, 0},
    {"nodpi never fits", 750, 1334, 1000, 1000, 0, 0, "nodpi", true, 0},
    {"s0 scores the whole inches", 750, 1334, 326, 326, 0, 0, "s0", true, 5},
    {"w0 scores the whole inches", 750, 1334, 326, 326, 750, 1334, "w0", true, 3},
    {"h0 scores the whole inches", 750, 1334, 326, 326, 750, 1334, "h0", true, 5},
    {"s with twelve nines", 750, 1334, 326, 326, 0, 0, "s999999999999", true, 0},
    {"s4 on 4.7 inches", 282, 376, 100, 100, 0, 0, "s4", true, 1},
    {"s5 on 4.7 inches", 282, 376, 100, 100, 0, 0, "s5", true, 1},
    {"s3 on 4.7 inches", 282, 376, 100, 100, 0, 0, "s3", true, 2},
    {"s6 on 4.7 inches", 282, 376, 100, 100, 0, 0, "s6", true, 0},
    {"s05 is a size", 282, 376, 100, 100, 0, 0, "s05", true, 1},
    {"s5.5 is no size", 282, 376, 100, 100, 0, 0, "s5.5", false, 0},
    {"S5 is no size", 282, 376, 100, 100, 0, 0, "S5", false, 0},
    {"s alone is no size", 282, 376, 100, 100, 0, 0, "s", false, 0},
    {"port on a portrait screen", 750, 1334, 326, 326, 0, 0, "port", true, 1},
    {"land on a portrait screen", 750, 1334, 326, 326, 0, 0, "land", true, 0},
    {"port on a square screen", 500, 500, 326, 326, 0, 0, "port", true, 0},
    {"land on a square screen", 500, 500, 326, 326, 0, 0, "land", true, 0},
    {"land on a landscape screen", 1334, 750, 326, 326, 0, 0, "land", true, 1},
    {"TV without a device-type bridge", 750, 1334, 326, 326, 0, 0, "TV", true, 0},
    {"tv is not a word", 750, 1334, 326, 326, 0, 0, "tv", false, 0},
    {"a negative surface width", 750, 1334, 326, 326, -700, 100, "w0", true, 0},
};

// The configuration that recognises the word, or null.
std::unique_ptr<CVUAbstractAssetConfiguration> Recogniser(const std::string& word)
{
    std::unique_ptr<CVUAbstractAssetConfiguration> all[] = {
        std::unique_ptr<CVUAbstractAssetConfiguration>(new CVUScreenOrientation()),
        std::unique_ptr<CVUAbstractAssetConfiguration>(new CVUDeviceType()),
        std::unique_ptr<CVUAbstractAssetConfiguration>(new CVUScreenSize()),
        std::unique_ptr<CVUAbstractAssetConfiguration>(new CVUSurfaceWidth()),
        std::unique_ptr<CVUAbstractAssetConfiguration>(new CVUSurfaceHeight()),
        std::unique_ptr<CVUAbstractAssetConfiguration>(new CVUScreenDensity()),
    };
    // The loop variable is a reference to an array element, so the explicit move is needed to hand
    // over ownership; the configurations left in the array are deleted on return.
    for (auto& configuration : all)
        if (configuration->IsQualifier(word.c_str()))
            return std::move(configuration);
    return nullptr;
}
}  // namespace

TEST(AssetQualifiers, WordsAreRecognisedAndScoredForTheDevice)
{
    for (const QualifierCase& c : CASES)
    {
        SCOPED_TRACE(c.what);
        // Declared before the configuration, so the source stays installed for both Test calls and
        // is removed at the end of each pass, even when the ASSERT below leaves the test early.
        TestDataSource::Scope device(c.width, c.height, c.xDpi, c.yDpi, c.surfaceWidth, c.surfaceHeight);
        std::unique_ptr<CVUAbstractAssetConfiguration> configuration = Recogniser(c.word);
        ASSERT_EQ(c.recognised, configuration != nullptr);
        if (configuration)
        {
            EXPECT_EQ(c.score, configuration->Test(c.word));
            // Clone returns a raw pointer that the caller must delete.
            std::unique_ptr<CVUAbstractAssetConfiguration> clone(configuration->Clone());
            configuration.reset();  // the clone owns everything it needs
            EXPECT_EQ(c.score, clone->Test(c.word));
        }
    }
}

namespace
{
// A data source whose answers of 1 cannot be mistaken for the context's, and which reports its own
// deletion through a flag that must outlive it.
class FlaggedSource : public CVUAssetConfigurationDataSource
{
public:
    explicit FlaggedSource(bool* destroyed) : m_pDestroyed(destroyed), m_screen(1, 1, 1, 1) {}
    ~FlaggedSource() override { *m_pDestroyed = true; }

protected:
    const CVUScreen* GetScreenImpl() override { return &m_screen; }
    VU_INT16 GetSurfaceWidthImpl() override { return 1; }
    VU_INT16 GetSurfaceHeightImpl() override { return 1; }

private:
    bool* m_pDestroyed;
    CVUScreen m_screen;
};
}  // namespace

TEST(AssetQualifiers, TheContextAnswersWhenNoCustomSourceIsInstalled)
{
    CVUAppContext* context = CVUAppContext::GetInstance();
    CVUSurface surface;
    // As a signed 16-bit value 40000 becomes 40000 - 65536 = -25536, which is what the width query
    // below has to return.
    surface.SurfaceWasResized(40000, 1334);  // beyond 16 bits
    context->SetSurface(&surface);
    CVUScreen* screen = new CVUScreen(750, 1334, 326, 326);
    context->SetScreen(screen);

    bool destroyed = false;
    CVUAssetConfigurationDataSource::SetCustomInstance(new FlaggedSource(&destroyed));
    EXPECT_NE(screen, CVUAssetConfigurationDataSource::GetScreen());
    EXPECT_EQ(1, CVUAssetConfigurationDataSource::GetSurfaceWidth());
    // Installing null deletes the previous source, as the flag shows, and from here on the queries
    // go to the context.
    CVUAssetConfigurationDataSource::SetCustomInstance(nullptr);
    EXPECT_TRUE(destroyed);

    EXPECT_EQ(screen, CVUAssetConfigurationDataSource::GetScreen());
    EXPECT_EQ(static_cast<VU_INT16>(40000), CVUAssetConfigurationDataSource::GetSurfaceWidth());
    EXPECT_EQ(1334, CVUAssetConfigurationDataSource::GetSurfaceHeight());
    EXPECT_EQ(7u, CVUScreenDensity().Test("xhdpi"));

    // The surface is a local variable, so the context must let go of it before the test returns.
    // The death test below also relies on finding no screen.
    context->SetSurface(nullptr);
    context->SetScreen(nullptr);
}

TEST(AssetQualifiersDeathTest, AMissingScreenOrSurfaceIsFatal)
{
    // The threadsafe style runs the test binary again for each death statement instead of only
    // forking, so the child does not inherit a process with threads already running.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    ASSERT_EQ(nullptr, CVUAppContext::GetInstance()->GetScreen());
    EXPECT_DEATH(CVUScreenDensity().Test("hdpi"), "Assertion failed: Screen is invalid");
    // Both the screen and the surface are missing here, and the message names the surface.
    EXPECT_DEATH(CVUSurfaceWidth().Test("w1"), "Assertion failed: Surface is invalid");
}
