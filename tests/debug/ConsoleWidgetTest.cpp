// The log console as a widget of the panel: its configuration items, what a
// click on an item or on the panel item does, and when it asks for a redraw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "debug/VuConsoleWidgetPriv.h"
#include "debug/VuConsoleWidget.h"
#include "debug/VuDevPanel.h"
#include "framework/AppTestSupport.h"

using namespace VuConsoleWidgetPriv;

namespace
{
// Keeps only the titles, in item order, so an index here is also the id that
// OnConfigurationItemClicked takes.
std::vector<std::string> Titles(const CVUConsoleWidget& console)
{
    std::vector<std::string> titles;
    for (const auto& item : console.GetConfigurationButtonTitles())
        titles.push_back(item.first.ToStdString());
    return titles;
}

// A console added to an initialised application's panel.
class ConsoleWidget : public testing::Test
{
protected:
    // The console goes to the panel only if the application has one; without a panel, the fixture
    // keeps it and must delete it.
    ConsoleWidget() : console(new CVUConsoleWidget())
    {
        panel = fixture.app->GetDevPanel();
        if (panel != nullptr)
            panel->AddWidget(console, CVUDevPanel::INSERT_BACK);
    }
    ~ConsoleWidget() override
    {
        // Once added, the console is left to the panel, so deleting it here as well would free it
        // twice.
        if (panel == nullptr)
            delete console;
    }

    // Declared first so that the application is set up before the console is created and torn down
    // after the destructor body has run. Moving it below the console would change both orders.
    InitializedApp fixture;
    CVUDevPanel* panel = nullptr;
    CVUConsoleWidget* console;
};
}  // namespace

TEST(ConsoleWidgetItems, TheFiveItemsMarkTheFontSizeAndTheTwoSwitches)
{
    // This console belongs to no panel: the titles and the default settings can be read without an
    // application.
    CVUConsoleWidget console;
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, console.GetState());
    EXPECT_TRUE(console.IsUsingConfigurationItems());
    EXPECT_EQ((std::vector<std::string>{"Small Font", "Regular Font [ACTIVE]", "Large Font", "Wrap Lines [ENABLED]",
                                        "Ignore Debug [DISABLED]"}),
              Titles(console));
    // Each item pairs its title with a description; the font items have an empty one.
    const CVUDevWidget::ConfigurationItems items = console.GetConfigurationButtonTitles();
    EXPECT_EQ("", items[0].second.ToStdString());
    EXPECT_EQ("Allows a single log line to wrap onto multiple lines.", items[3].second.ToStdString());
    EXPECT_EQ("When enabled, 'debug' logs will be ignored.", items[4].second.ToStdString());

    EXPECT_EQ(CVUGeometryBatch::VU_TEXT_SIZE_SMALL, GetTextSizeClass(CVUConsoleWidget::FONT_SIZE_SMALL));
    EXPECT_EQ(CVUGeometryBatch::VU_TEXT_SIZE_MEDIUM, GetTextSizeClass(CVUConsoleWidget::FONT_SIZE_REGULAR));
    EXPECT_EQ(CVUGeometryBatch::VU_TEXT_SIZE_LARGE, GetTextSizeClass(CVUConsoleWidget::FONT_SIZE_LARGE));
}

TEST_F(ConsoleWidget, AnItemClickedWhileOffTurnsTheConsoleOnAndChangesItsSetting)
{
    ASSERT_NE(nullptr, panel);
    // The regular font is already the chosen one, so this click shows the activation alone: the
    // console turns on, the title stays marked, and the panel stays closed.
    console->OnConfigurationItemClicked(1);
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, console->GetState());
    EXPECT_EQ("Regular Font [ACTIVE]", Titles(*console)[1]);
    EXPECT_FALSE(panel->IsActive());

    // With the console on, further clicks change settings without turning it off. Item 0 moves the
    // font mark, while items 3 and 4 flip their switches: wrapping from enabled to disabled,
    // ignoring debug lines from disabled to enabled.
    console->OnConfigurationItemClicked(0);
    console->OnConfigurationItemClicked(3);
    console->OnConfigurationItemClicked(4);
    console->OnConfigurationItemClicked(9);  // no such item: nothing changes
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, console->GetState());
    EXPECT_EQ((std::vector<std::string>{"Small Font [ACTIVE]", "Regular Font", "Large Font", "Wrap Lines [DISABLED]",
                                        "Ignore Debug [ENABLED]"}),
              Titles(*console));
    console->OnConfigurationItemClicked(2);
    EXPECT_EQ(CVUConsoleWidget::FONT_SIZE_LARGE, console->GetFontSize());
}

TEST_F(ConsoleWidget, ThePanelItemTogglesTheConsoleAndOnlyAnActiveConsoleAsksForFrames)
{
    EXPECT_FALSE(console->OnUpdate(nullptr));
    console->OnPanelItemClicked();
    EXPECT_EQ(CVUDevWidget::STATE_ACTIVE, console->GetState());
    // The result of OnUpdate is the request for another frame, so it has to follow the state in
    // both directions: true after the first click, false again after the second.
    EXPECT_TRUE(console->OnUpdate(nullptr));
    console->OnPanelItemClicked();
    EXPECT_EQ(CVUDevWidget::STATE_INACTIVE, console->GetState());
    EXPECT_FALSE(console->OnUpdate(nullptr));
}
