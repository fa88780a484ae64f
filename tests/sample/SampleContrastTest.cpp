// Every text of the sample against what stands behind it: the packed layouts
// the sample loads are read as they are, the solids under each text are
// stacked in drawing order, and the text colour must reach a contrast ratio of
// at least 4.5:1 with the colour under it (the usual guideline for normal
// text). A text field's typed text takes its colour from its
// "InputProperties" solid, so that colour is checked as a text colour too.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "AEFilter.pb.h"
#include "import/VuAEFilterUtilities.h"

namespace
{
struct Rgb
{
    double r, g, b;
};

double Linear(double c)
{
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Rgb& c)
{
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Contrast(const Rgb& a, const Rgb& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb Over(const Rgb& top, double alpha, const Rgb& under)
{
    return Rgb{top.r * alpha + under.r * (1.0 - alpha), top.g * alpha + under.g * (1.0 - alpha),
               top.b * alpha + under.b * (1.0 - alpha)};
}

Rgb ToRgb(const aefilter::AEColor& c)
{
    return Rgb{c.red(), c.green(), c.blue()};
}

// A solid drawn so far, in the screen's pixels.
struct Solid
{
    double left, top, right, bottom;
    Rgb colour;
    double alpha;
};

struct Text
{
    std::string where;  // layout and layer
    double x, y;        // the layer's position on the screen
    int fontSize;
    std::vector<Rgb> colours;
};

class SampleLayouts
{
public:
    explicit SampleLayouts(const std::filesystem::path& directory)
    {
        // The developer panel's layouts sit beside the sample's: they are the
        // panel's, not the sample's.
        const std::string panel = "VuroEngineDevPanel_";
        for (const auto& entry : std::filesystem::directory_iterator(directory))
        {
            if (entry.path().extension() != ".layout" || entry.path().filename().string().compare(0, panel.size(), panel) == 0)
                continue;
            aefilter::AELayout layout;
            if (CVUAEFilterUtilities::LoadLayout(layout, CVUString(entry.path().string().c_str())))
                m_layouts[layout.activecomp().name()] = layout;
            else
                m_unreadable.push_back(entry.path().filename().string());
        }
    }

    const std::map<std::string, aefilter::AELayout>& Layouts() const { return m_layouts; }
    const std::vector<std::string>& Unreadable() const { return m_unreadable; }

    // The texts of a layout drawn at (x, y), with the solids drawn before each.
    void Walk(const std::string& name, double x, double y, std::vector<Solid>* solids, std::vector<Text>* texts,
              std::vector<std::vector<Solid>>* under, int depth = 0) const
    {
        const auto found = m_layouts.find(name);
        ASSERT_NE(m_layouts.end(), found) << "no packed layout " << name;
        ASSERT_LT(depth, 8) << "nested too deep at " << name;
        const aefilter::AELayout& layout = found->second;
        const aefilter::AEComposition& comp = layout.activecomp();
        const bool field = comp.classname() == "CVUTextEditView" || comp.classname() == "CVUPasswordTextEditView";
        Text* fieldText = nullptr;
        Rgb typed{-1, -1, -1};
        for (const aefilter::AELayer& layer : comp.layer())
        {
            if (layer.has_ishidden() && layer.ishidden())
                continue;
            const aefilter::AESource* source = Source(layout, layer.sourceid());
            ASSERT_NE(nullptr, source) << name << " layer " << layer.name();
            const aefilter::AETransform& t = layer.transform();
            const double left = x + t.position().x() - t.anchorpoint().x() * t.scale().x();
            const double top = y + t.position().y() - t.anchorpoint().y() * t.scale().y();
            if (layer.has_textinfo())
            {
                const aefilter::AETextInfo& info = layer.textinfo();
                texts->push_back(Text{name + "/" + layer.name(), x + t.position().x(), y + t.position().y(),
                                      info.fontsize(), {ToRgb(info.fontcolor())}});
                under->push_back(*solids);
                if (field && layer.name() == "Text")
                    fieldText = &texts->back();
            }
            else if (source->srctype() == aefilter::AE_SOLID_SRC)
            {
                // A field's "InputProperties" solid carries the typed text's
                // colour; the field does not draw it.
                if (field && layer.name() == "InputProperties")
                {
                    typed = ToRgb(source->color());
                    continue;
                }
                solids->push_back(Solid{left, top, left + source->width() * t.scale().x(),
                                        top + source->height() * t.scale().y(), ToRgb(source->color()),
                                        source->color().alpha() * t.opacity()});
            }
            else if (source->srctype() == aefilter::AE_COMP_SRC)
            {
                std::string child = source->name();
                const std::string suffix = ".layout";
                if (child.size() > suffix.size() && child.compare(child.size() - suffix.size(), suffix.size(), suffix) == 0)
                    child.resize(child.size() - suffix.size());
                Walk(child, left, top, solids, texts, under, depth + 1);
            }
        }
        if (fieldText != nullptr && typed.r >= 0)
            fieldText->colours.push_back(typed);
    }

private:
    static const aefilter::AESource* Source(const aefilter::AELayout& layout, int id)
    {
        for (const aefilter::AESource& source : layout.sources())
            if (source.uid() == id)
                return &source;
        return nullptr;
    }

    std::map<std::string, aefilter::AELayout> m_layouts;
    std::vector<std::string> m_unreadable;
};

// What shows at a point: the solids that cover it, over the screen's colour.
Rgb Behind(const std::vector<Solid>& solids, const Rgb& screen, double x, double y)
{
    Rgb colour = screen;
    for (const Solid& solid : solids)
        if (x >= solid.left && x < solid.right && y >= solid.top && y < solid.bottom)
            colour = Over(solid.colour, solid.alpha, colour);
    return colour;
}
}  // namespace

TEST(SampleContrast, TheRatioFollowsTheRelativeLuminanceOfBothColours)
{
    struct Case
    {
        Rgb a, b;
        double ratio;
    } cases[] = {
        {{1, 1, 1}, {0, 0, 0}, 21.0},
        {{1, 1, 1}, {1, 1, 1}, 1.0},
        {{1, 1, 1}, {0.9, 0.5, 0.1}, 2.83},  // white on the toggle's former orange
        {{0.5, 0.5, 0.5}, {0, 0, 0}, 5.28},
    };
    for (const Case& c : cases)
    {
        EXPECT_NEAR(c.ratio, Contrast(c.a, c.b), 0.01);
        EXPECT_NEAR(c.ratio, Contrast(c.b, c.a), 0.01);
    }
}

TEST(SampleContrast, EveryTextOfTheScreensReachesFourAndAHalfToOne)
{
    const SampleLayouts sample(std::filesystem::path(VU_TEST_SAMPLE_ASSETS) / "layout" / "default");
    EXPECT_TRUE(sample.Unreadable().empty()) << sample.Unreadable().front();
    // The screens: the layouts that no other layout places.
    std::vector<std::string> screens;
    for (const auto& entry : sample.Layouts())
    {
        bool placed = false;
        for (const auto& other : sample.Layouts())
            for (const aefilter::AESource& source : other.second.sources())
                placed = placed || (source.srctype() == aefilter::AE_COMP_SRC && source.name() == entry.first + ".layout");
        if (!placed)
            screens.push_back(entry.first);
    }
    EXPECT_EQ((std::vector<std::string>{"Buttons_Main", "MainScreen_Main", "MainScreen_PageButton", "TextEdit_Main"}),
              screens);

    int checked = 0;
    for (const std::string& screen : screens)
    {
        SCOPED_TRACE(screen);
        const aefilter::AEComposition& comp = sample.Layouts().at(screen).activecomp();
        const Rgb background = comp.has_bgcolor() ? ToRgb(comp.bgcolor()) : Rgb{0, 0, 0};
        std::vector<Solid> solids;
        std::vector<Text> texts;
        std::vector<std::vector<Solid>> under;
        sample.Walk(screen, 0.0, 0.0, &solids, &texts, &under);
        ASSERT_EQ(texts.size(), under.size());
        for (size_t i = 0; i < texts.size(); ++i)
        {
            const Text& text = texts[i];
            // The text's position (its baseline) and the middle of its
            // lower-case letters.
            const double ys[] = {text.y - 1.0, text.y - 0.3 * text.fontSize};
            for (const Rgb& colour : text.colours)
            {
                for (double y : ys)
                {
                    const Rgb behind = Behind(under[i], background, text.x, y);
                    const double ratio = Contrast(colour, behind);
                    EXPECT_GE(ratio, 4.5) << text.where << " colour (" << colour.r << ", " << colour.g << ", "
                                          << colour.b << ") on (" << behind.r << ", " << behind.g << ", "
                                          << behind.b << ") at " << text.x << "," << y;
                    ++checked;
                }
            }
        }
    }
    // Three titles, the page button, the push, toggle and disabled buttons,
    // the back button of two screens, and two fields with a placeholder and a
    // typed colour each: 13 colours at two points.
    EXPECT_EQ(26, checked);
}
