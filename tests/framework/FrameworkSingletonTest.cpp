/*
 * Checks the objects that exist once per process, namely the framework and the application
 * context, together with screen sizes and version texts. GetInstance creates on demand,
 * PeekInstance only looks, and deleting the object makes PeekInstance return null again. The tests
 * share this state, so those that create an instance delete it, and the one that changes the
 * configuration puts the defaults back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "framework/VuFrameworkConfiguration.h"
#include "framework/VuMOTranslator.h"
#include "framework/VuScreen.h"
#include "framework/VuTranslation.h"
#include "framework/VuVersion.h"
#include "graphics/VuTextEngine.h"
#include "support/MOImage.h"
#include "view/VuInputMethodManager.h"

TEST(FrameworkSingleton, PeekNeverCreates)
{
    // Asked twice, because a first call that created the framework would show up in the second. An
    // instance left behind by an earlier test would fail here.
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
    CVUFramework* framework = CVUFramework::GetInstance();
    EXPECT_EQ(framework, CVUFramework::PeekInstance());
    EXPECT_EQ(framework, CVUFramework::GetInstance());
    EXPECT_NE(nullptr, framework->GetTranslation());
    ASSERT_NE(nullptr, framework->GetInputMethodManager());
    EXPECT_NE(nullptr, framework->GetInputMethodManager()->GetKeyboardInputMethod());
    delete framework;
    EXPECT_EQ(nullptr, CVUFramework::PeekInstance());
}

TEST(FrameworkSingleton, ConfigurationAppliesToTheNextFrameworkOnly)
{
    const CVUFrameworkConfiguration defaults;
    EXPECT_EQ(0, defaults.GetMaxFonts());
    EXPECT_EQ(1024, defaults.GetFontAtlasSize());

    // The configuration is read when a framework is created. The first keeps its atlas size of
    // 1024 after the new setting, and only the second, created later, has 256.
    CVUFramework* first = CVUFramework::GetInstance();
    EXPECT_EQ(1024, first->GetTextEngine()->GetFontAtlasSize());
    CVUFrameworkConfiguration small;
    small.SetFontAtlasSize(256);
    small.SetMaxFonts(3);
    CVUFramework::SetFrameworkConfiguration(small);
    EXPECT_EQ(1024, first->GetTextEngine()->GetFontAtlasSize());
    delete first;

    CVUFramework* second = CVUFramework::GetInstance();
    EXPECT_EQ(256, second->GetTextEngine()->GetFontAtlasSize());
    delete second;
    // The configuration is static and outlives the framework, so the defaults are restored for
    // later tests.
    CVUFramework::SetFrameworkConfiguration(CVUFrameworkConfiguration());
}

TEST(FrameworkSingleton, TranslateCreatesTheFrameworkAndUsesItsTranslator)
{
    ASSERT_EQ(nullptr, CVUFramework::PeekInstance());
    // Without a translator the text comes back unchanged, and the call itself creates the
    // framework.
    EXPECT_STREQ("Hello", VuTranslate("Hello").GetData());
    ASSERT_NE(nullptr, CVUFramework::PeekInstance());

    const std::vector<unsigned char> image = MOImage::Build({{"", "Header"}, {"Hello", "Bonjour"}}, false);
    CVUSharedPtr<CVUMOTranslator> translator(new CVUMOTranslator());
    ASSERT_TRUE(translator->ReadBuffer(MOImage::Adoptable(image), static_cast<unsigned int>(image.size())));
    CVUFramework::GetInstance()->GetTranslation()->SetTranslator(translator);
    EXPECT_STREQ("Bonjour", VuTranslate("Hello").GetData());
    // A text that the translator does not hold also comes back unchanged.
    EXPECT_STREQ("Goodbye", VuTranslate("Goodbye").GetData());
    delete CVUFramework::PeekInstance();
}

TEST(Screen, SizesInInches)
{
    // Pixels divided by density: 640 / 326 is about 1.963 and 1136 / 326 about 3.485. The diagonal
    // is the root of the sum of their squares, about 4.0.
    const CVUScreen screen(640, 1136, 326, 326);
    EXPECT_NEAR(1.963f, screen.GetWidthInches(), 0.001f);
    EXPECT_NEAR(3.485f, screen.GetHeightInches(), 0.001f);
    EXPECT_NEAR(4.0f, screen.GetDiagonalSizeInches(), 0.01f);

    // With a density of 0 the floating-point division gives infinity, and the diagonal follows
    // from it.
    const VU_SCREEN_INFO info = {100, 50, 0, 0};
    const CVUScreen flat(info);
    EXPECT_TRUE(std::isinf(flat.GetWidthInches()));
    EXPECT_TRUE(std::isinf(flat.GetHeightInches()));
    EXPECT_TRUE(std::isinf(flat.GetDiagonalSizeInches()));
}

TEST(AppContext, SetScreenDeletesTheScreenItReplaces)
{
    // Sanitizers report the first screen if it leaks, and a double delete if the
    // context deleted the one it still holds.
    CVUAppContext* context = CVUAppContext::GetInstance();
    context->SetScreen(new CVUScreen(1, 1, 1, 1));
    // The context owns the screens it is given, so the test deletes neither of them.
    CVUScreen* second = new CVUScreen(2, 2, 2, 2);
    context->SetScreen(second);
    EXPECT_EQ(second, context->GetScreen());
    context->SetScreen(second);
    EXPECT_EQ(second, context->GetScreen());
    delete context;
    EXPECT_EQ(nullptr, CVUAppContext::PeekInstance());
}

TEST(Version, NumbersTextAndBuildDate)
{
    EXPECT_EQ(4, CVUVersion::GetMajorVersion());
    EXPECT_EQ(1, CVUVersion::GetMinorVersion());
    EXPECT_EQ(1, CVUVersion::GetPatchVersion());
    EXPECT_STREQ("4.1.1", CVUVersion::GetVersionString().GetData());
    EXPECT_EQ(&CVUVersion::GetVersionString(), &CVUVersion::GetVersionString());
    // The macro, the free function and the class must agree, so a new version number has to be
    // changed in all these expectations together.
    EXPECT_STREQ("4.1.1", VU_ENGINE_VERSION);
    EXPECT_STREQ("4.1.1", VuGetEngineVersion());
    // The form is month, day, year and time. A day below 10 is padded with a space, as in " 5",
    // which is why the first place of the day accepts a space.
    const std::regex date("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} [0-2][0-9]:[0-5][0-9]:[0-5][0-9]$");
    EXPECT_TRUE(std::regex_match(std::string(CVUVersion::GetBuildDate().GetData()), date))
        << CVUVersion::GetBuildDate().GetData();
    EXPECT_EQ(&CVUVersion::GetBuildDate(), &CVUVersion::GetBuildDate());
}
