// The device information report: the layout of its sections, the entries of
// each section with and without the services they read, and the fixed names.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "debug/VuDeviceInformationWidgetPriv.h"
#include "debug/VuDeviceInformationWidget.h"
#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "platform/VuDeviceInformationBridge.h"
#include "platform/VuDeviceInformationBridgeLinux.h"
#include "platform/VuLocaleBridge.h"
#include "renderer/VuCapabilities.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuRtti.h"

using namespace VuDeviceInformationWidgetPriv;

namespace
{
// Expected texts contain the raw colour tags, because the report stores and prints them as plain
// text. A change to a tag's spelling or place shows up as a mismatch.
const std::string G = "\\{color:gray}";
const std::string W = "\\{color:white}";
const std::string R = "\\{color:red}";

typedef CVUDeviceInformationWidget::SECTION Section;

// Appends every section to one string, since the output for a section depends on what came before
// it: the blank line between sections appears only once an earlier one has printed something.
std::string Print(const CVUDeviceInformationWidget& widget, const std::vector<Section>& sections)
{
    CVUString out;
    for (const Section& section : sections)
        widget.AppendSectionToString(section, &out);
    return out.ToStdString();
}

std::string Print(const CVUDeviceInformationWidget& widget, const Section& section)
{
    return Print(widget, std::vector<Section>{section});
}

// Entries are a list of pairs rather than a map because their order matters and several may share
// a label, the empty one included.
Section With(const char* name, const std::vector<std::pair<const char*, std::string> >& entries)
{
    Section section(name);
    for (const auto& entry : entries)
        section.AddEntry(entry.first, entry.second.c_str());
    return section;
}

// Entries that are only a message have an empty label and still take a place in the list, so
// comparing the labels also fixes where such messages stand.
std::vector<std::string> Labels(const Section& section)
{
    std::vector<std::string> labels;
    for (const auto& entry : section.m_entries)
        labels.push_back(entry.first.ToStdString());
    return labels;
}

// Returns the value of the first entry with that label, so later entries of the same name stay
// hidden; tests that repeat a label compare the printed text instead. The "<missing>" result keeps
// an absent entry apart from one whose value is empty.
std::string ValueOf(const Section& section, const char* label)
{
    for (const auto& entry : section.m_entries)
        if (entry.first == label)
            return entry.second.ToStdString();
    return "<missing>";
}

class FakeDeviceInformation : public CVUDeviceInformationBridge
{
public:
    CVUString GetDeviceModel() override { return "x86_64"; }
    CVUString GetDeviceUID() override { return "UID"; }
    CVUString GetDeviceOSName() override { return "Linux"; }
    CVUString GetOSVersion() override { return "6.1"; }
    bool HasHardwareBackButton() override { return false; }
};

class FakeDeviceType : public CVUDeviceTypeBridge
{
public:
    DEVICE_TYPE GetDeviceType() override { return DEVICE_TYPE_DESKTOP; }
};

class FakeLocale : public CVULocaleBridge
{
public:
    bool GetLocale(CVUString& language, CVUString& country) override
    {
        // A language without a country, together with a false result, shows that the entries are
        // built from the two strings alone: "en" is printed and the country becomes "(Empty)".
        language = "en";
        country = "";
        return false;  // the result is not looked at
    }
};

// Supplies the two start-up overrides. The tests use it for the settings the report reads from an
// app, the bar defaults, and for the data path.
class MinimalApp : public CVUApp
{
public:
    bool UserInit() override { return true; }
    bool UserStart() override { return true; }
};
}  // namespace

TEST(DeviceInformationReport, SectionsPrintHeadingsLabelsAndValuesWithTheirColours)
{
    CVUDeviceInformationWidget widget;
    // The rows fix these rules. A section without entries prints nothing, not even a separating
    // newline. A label with an empty value gets "(Empty)" in the label's gray. An entry without a
    // label prints its value alone in white, and one with neither prints no line, though its
    // section keeps its heading. A single space counts as a value and gives a line of its own.
    struct Case
    {
        std::vector<Section> sections;
        std::string text;
    } cases[] = {
        {{With("General", {{"OS Name", "Linux"}})},
         W + "\\{font-size:16}General\\{end}\n\n" + G + "OS Name: " + W + "Linux\n"},
        {{With("Empty", {}), With("A", {{"x", "1"}}), With("Empty", {}), With("B", {{"y", "2"}})},
         W + "\\{font-size:16}A\\{end}\n\n" + G + "x: " + W + "1\n" + "\n" + W + "\\{font-size:16}B\\{end}\n\n" + G +
             "y: " + W + "2\n"},
        {{With("App", {{"External Path", ""}})}, W + "\\{font-size:16}App\\{end}\n\n" + G + "External Path: (Empty)\n"},
        {{With("S", {{"", "value"}, {"", ""}, {"", " "}})},
         W + "\\{font-size:16}S\\{end}\n\n" + W + "value\n" + W + " \n"},
        {{With("S", {{"", ""}})}, W + "\\{font-size:16}S\\{end}\n\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Print(widget, c.sections));
}

TEST(DeviceInformationReport, GeneralEntriesShowMissingBridgesAndUnknownCountsInPlace)
{
    CVUDeviceInformationWidget widget;
    FakeDeviceInformation information;
    FakeDeviceType type;

    Section section("General");
    // With no type bridge the five information entries are followed by an unlabelled one, which
    // carries the message in the place where the device type would be.
    AddDeviceEntries(&information, nullptr, &section);
    EXPECT_EQ((std::vector<std::string>{"Device Model", "Device UID", "OS Name", "OS Version",
                                        "Has hardware back button", ""}),
              Labels(section));
    EXPECT_EQ("No", ValueOf(section, "Has hardware back button"));
    const std::string text = Print(widget, section);
    EXPECT_NE(std::string::npos, text.find(G + "OS Name: " + W + "Linux\n"));
    // The white tag comes from printing, which puts it before a value, and the red one is part of
    // the stored message, so the two stand side by side.
    EXPECT_NE(std::string::npos, text.find(G + "Has hardware back button: " + W + "No\n" + W + R +
                                           "(No device type bridge found)\n"));

    // A new section drops the earlier entries, since the Add functions append to whatever is
    // already there.
    section = Section("General");
    AddDeviceEntries(nullptr, &type, &section);
    // The two bridges are reported independently: a single message replaces all five information
    // entries, and the device type still follows.
    EXPECT_EQ(W + "\\{font-size:16}General\\{end}\n\n" + W + R + "(No device information bridge found)\n" + G +
                  "Device type: " + W + "Desktop\n",
              Print(widget, section));

    section = Section("General");
    // A count of 0 means the number is not known and prints "(Unknown)" instead of 0. The second
    // call adds another entry with the same label and does not replace the first.
    AddProcessorCountEntry(0, &section);
    AddProcessorCountEntry(8, &section);
    AddLocaleEntries(nullptr, &section);
    FakeLocale locale;
    // This goes into the section that already holds the message for the null bridge, so the
    // expected text has the red line followed by both locale lines.
    AddLocaleEntries(&locale, &section);
    EXPECT_EQ(W + "\\{font-size:16}General\\{end}\n\n" + G + "Logical Processors Count: " + W + G + "(Unknown)\n" + G +
                  "Logical Processors Count: " + W + "8\n" + W + R + "(No system information bridge found)\n" + G +
                  "Locale Language Code: " + W + "en\n" + G + "Locale Country Code: (Empty)\n",
              Print(widget, section));
}

TEST(DeviceInformationReport, AMissingServiceIsOneRedLineInItsSection)
{
    struct Case
    {
        // The functions under test take different arguments, so each one is wrapped to need only
        // the section it fills.
        std::function<void(Section*)> fill;
        const char* message;
    } cases[] = {
        {[](Section* s) { AddLocaleEntries(nullptr, s); }, "(No system information bridge found)"},
        {[](Section* s) { AddApplicationEntries(nullptr, s); }, "(No app instance found)"},
        {[](Section* s) { AddScreenEntries(nullptr, s); }, "(No screen instance found)"},
        {[](Section* s) { AddSurfaceEntries(nullptr, s); }, "(No rendering surface instance found)"},
        {[](Section* s) { AddTextEngineEntries(VU_TEXT_ENGINE_FACTS(), s); }, "(No text engine instance found)"},
        {[](Section* s) { AddCapabilitiesEntries(nullptr, true, s); },
         "(No rendering system capabilities instance found)"},
    };
    for (const Case& c : cases)
    {
        Section section("S");
        c.fill(&section);
        // This must stop the test on failure, because the next lines read entry 0.
        ASSERT_EQ(1u, section.m_entries.size()) << c.message;
        EXPECT_EQ("", section.m_entries[0].first.ToStdString());
        // The red tag belongs to the stored value and is not added when the section is printed.
        EXPECT_EQ(R + c.message, section.m_entries[0].second.ToStdString());
    }
}

TEST(DeviceInformationReport, DeviceTypeOrientationAndBarVisibilityNames)
{
    // The position in the list is the numeric value of the type: 0 gives "Unknown", 4 gives "TV",
    // and 5 lies past the named values. Reordering the enumeration breaks this test.
    const char* types[] = {"Unknown", "Desktop", "Handset", "Tablet", "TV", "Unhandled Type"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(types[i], GetDeviceTypeString(static_cast<CVUDeviceTypeBridge::DEVICE_TYPE>(i)).ToStdString());
    // A value below the range needs the same fallback as one above it; a lookup that checked only
    // the upper bound would fail here.
    EXPECT_EQ("Unhandled Type", GetDeviceTypeString(static_cast<CVUDeviceTypeBridge::DEVICE_TYPE>(-1)).ToStdString());

    // Values 0 to 6 have names, and 7 is the first without one.
    const char* orientations[] = {"Landscape",       "Portrait",         "Automatic",         "Landscape Right",
                                  "Landscape Left",  "Portrait Upright", "Automatic Upright", "Unhandled Orientation"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(orientations[i],
                  GetOrientationString(static_cast<VUViewProperty::Orientation>(i)).ToStdString());

    // The enumerations hold 0 and 1 only; the framework's rule reads every
    // other value as shown.
    EXPECT_FALSE(VUViewProperty::IsStatusBarHidden(2));
    MinimalApp app;
    const char* visibility[] = {"Visible", "Hidden"};
    // The same index sets both bars, 0 for visible and 1 for hidden, and the names are read back
    // through the application entries.
    for (int i = 0; i < 2; ++i)
    {
        app.SetDefaultStatusBarVisibility(static_cast<VUViewProperty::StatusBar>(i));
        app.SetDefaultNavigationBarVisibility(static_cast<VUViewProperty::NavigationBar>(i));
        Section section("Application");
        AddApplicationEntries(&app, &section);
        EXPECT_EQ(visibility[i], ValueOf(section, "Default Status Bar Visibility")) << i;
        EXPECT_EQ(visibility[i], ValueOf(section, "Default Navigation Bar Visibility")) << i;
    }
}

TEST(DeviceInformationReport, CapabilityRecordsGiveTwentyFiveEntriesAndNullGivesNone)
{
    CVUDeviceInformationWidget widget;
    Section section("Rendering Device Capabilities");
    // A null record adds nothing at all, not even a message. The red line for a missing
    // capabilities instance comes from AddCapabilitiesEntries instead.
    AppendCapabilitiesTo(nullptr, &section);
    EXPECT_TRUE(section.m_entries.empty());
    EXPECT_EQ("", Print(widget, section));  // the section is left out, heading included

    // Only some fields are set, yet all 25 entries must appear, as an entry does not depend on its
    // field having been filled in.
    SVU_CAPS caps;
    caps.m_vendor = "Mesa";
    caps.m_extensions = "GL_A GL_B";
    caps.m_bDepthTextures = true;
    caps.m_bNPOT = false;
    caps.m_nMaxTextureSize = 8192;
    caps.m_nStencilBits = 8;
    // The section can be used again because the null call left it empty; otherwise the list of
    // labels below would not match.
    AppendCapabilitiesTo(&caps, &section);
    EXPECT_EQ((std::vector<std::string>{"Vendor",
                                        "Renderer",
                                        "Version",
                                        "Shading Language Version",
                                        "Frame Buffer Objects (FBOs)",
                                        "Standard Derivatives",
                                        "Compressed Etc1 RGB8 Textures",
                                        "Texture Format BGRA8888",
                                        "Non-Power of Two (NPOT) Textures",
                                        "Depth Textures",
                                        "Largest Texture Size (per side)",
                                        "Maximum Number of Vertex Attributes",
                                        "Maximum Number of Vertex Uniform Vectors",
                                        "Maximum Number of Fragment Uniform Vectors",
                                        "Minimum Number of Vary Vectors",
                                        "Minimum Number of Combined Texture Image Units",
                                        "Minimum Number of Vertex Texture Image Units",
                                        "Minimum Number of Fragment Texture Image Units",
                                        "Maximum Red Bit Size",
                                        "Maximum Green Bit Size",
                                        "Maximum Blue Bit Size",
                                        "Maximum Alpha Bit Size",
                                        "Maximum Depth Bit Size",
                                        "Maximum Stencil Bit Size",
                                        "Extensions"}),
              Labels(section));
    EXPECT_EQ("Mesa", ValueOf(section, "Vendor"));
    EXPECT_EQ("Supported", ValueOf(section, "Depth Textures"));
    EXPECT_EQ("Not Supported", ValueOf(section, "Non-Power of Two (NPOT) Textures"));
    EXPECT_EQ("8192", ValueOf(section, "Largest Texture Size (per side)"));
    EXPECT_EQ("8", ValueOf(section, "Maximum Stencil Bit Size"));
    // The extension names are split at the space and each goes on its own line, indented by four
    // spaces. The leading newline moves the first name below the label.
    EXPECT_EQ("\n    GL_A\n    GL_B", ValueOf(section, "Extensions"));
}

TEST(DeviceInformationReport, TextEngineEntriesSkipInvalidFontsAndNameMissingAtlases)
{
    VU_TEXT_ENGINE_FACTS facts;
    facts.m_bHasTextEngine = true;
    // This count is shown as given and is not worked out from the font list: the entry reads "2"
    // although only one of the two fonts below is listed.
    facts.m_numFonts = 2;
    VU_FONT_INFO font;
    font.id = 1;
    font.name = "Sans";
    font.family = "Fam";
    font.style = "Bold";
    font.path = "/f.ttf";
    facts.m_fonts = {VU_FONT_INFO(), font};  // number 0 is not a registered id
    facts.m_uAtlasSize = 1024;
    facts.m_bHasTextAtlas = true;
    facts.m_fTextAtlasUsed = 0.5f;
    Section section("Text Engine");
    AddTextEngineEntries(facts, &section);
    // The font's label carries tags of its own: white for the name, then gray again for the
    // closing quote. The invalid font leaves no entry, so the atlas size follows directly.
    EXPECT_EQ((std::vector<std::string>{"Loaded Fonts Count", "Loaded Font '" + W + "Sans" + G + "'",
                                        "Font Atlas Size (per side)", "Text Atlas Usage", "SDF Font Size",
                                        "SDF Radius", "SDF Text Atlas Usage", "Signed Distance Field (SDF) Text"}),
              Labels(section));
    EXPECT_EQ("2", ValueOf(section, "Loaded Fonts Count"));
    // Read by position, as the label is full of tags; entry 0 is the count and entry 1 the only
    // valid font.
    EXPECT_EQ(G + "ID: " + W + "1" + G + ", Family: " + W + "Fam" + G + ", Style: " + W + "Bold" + G +
                  ", Filename: " + W + "/f.ttf",
              section.m_entries[1].second.ToStdString());
    EXPECT_EQ("1024", ValueOf(section, "Font Atlas Size (per side)"));
    // Usage is held as a fraction and shown as a percentage, so 0.5 becomes 50%.
    EXPECT_EQ("50%", ValueOf(section, "Text Atlas Usage"));
    // Without an SDF atlas all three of its entries stay in the list, each with the same gray
    // message, so the layout of the section does not change.
    EXPECT_EQ(G + "(No SDF text atlas found)", ValueOf(section, "SDF Font Size"));
    EXPECT_EQ(G + "(No SDF text atlas found)", ValueOf(section, "SDF Radius"));
    EXPECT_EQ(G + "(No SDF text atlas found)", ValueOf(section, "SDF Text Atlas Usage"));
    // The standard derivatives field still has its default here, which reads as "Unknown"; the
    // value 1 set further down turns it into "Supported".
    EXPECT_EQ("Unknown", ValueOf(section, "Signed Distance Field (SDF) Text"));

    // The atlas flag decides, not the number: the usage is still 0.5 from above, but the message
    // is shown in its place.
    facts.m_bHasTextAtlas = false;
    facts.m_bHasSDFAtlas = true;
    facts.m_iSDFFontSize = 32;
    facts.m_iSDFRadius = 4;
    facts.m_fSDFAtlasUsed = 0.25f;
    facts.m_iStandardDerivatives = 1;
    section = Section("Text Engine");
    AddTextEngineEntries(facts, &section);
    EXPECT_EQ(G + "(No text atlas found)", ValueOf(section, "Text Atlas Usage"));
    EXPECT_EQ("32", ValueOf(section, "SDF Font Size"));
    EXPECT_EQ("4", ValueOf(section, "SDF Radius"));
    EXPECT_EQ("25%", ValueOf(section, "SDF Text Atlas Usage"));
    EXPECT_EQ("Supported", ValueOf(section, "Signed Distance Field (SDF) Text"));
}

TEST(DeviceInformationReport, ClassHierarchiesStartWithTheSceneNodeTreeAndAreSeparatedByABlank)
{
    // The scene node classes have to be in the registry before the hierarchies are built from it.
    CVUSceneNode::RegisterAllSceneNodes();
    const CVURTTIRegistry& registry = CVURTTIRegistry::GetInstance();
    Section section("Runtime Type Information Hierarchies");
    AddClassHierarchies(registry, &section);
    const size_t roots = registry.GetRootTypeInfos().size();
    // With a single root there would be no separator for the loop below to check.
    ASSERT_GE(roots, 2u);
    // Each root gives one tree, with a separator between neighbours: 3 roots make 5 entries, trees
    // at 0, 2 and 4 and separators at 1 and 3.
    ASSERT_EQ(2 * roots - 1, section.m_entries.size());
    EXPECT_EQ(registry.GenerateInheritanceTreeString(CVUSceneNode::GetClassTypeInfo(), true, true),
              section.m_entries[0].second);
    for (size_t i = 1; i < section.m_entries.size(); i += 2)
    {
        EXPECT_EQ("", section.m_entries[i].first.ToStdString());
        // The separator is a space because an entry with neither label nor value prints no line,
        // and the blank would be lost.
        EXPECT_EQ(" ", section.m_entries[i].second.ToStdString());
    }
}

TEST(DeviceInformationReport, EngineAndTypeEntriesAreThoseOfThisBuild)
{
    CVUDeviceInformationWidget widget;
    const Section engine = widget.BuildEngineSection();
    // These values describe the build that runs the test, so another platform, word size or build
    // type needs other expectations.
    EXPECT_EQ("Linux", ValueOf(engine, "Platform Type"));
    EXPECT_EQ("64 Bits", ValueOf(engine, "Memory Architecture"));
    EXPECT_EQ("Debug", ValueOf(engine, "Engine Build Type"));  // the test build

    const Section types = widget.BuildTypesSection();
    // One entry for the byte order and 17 for type sizes.
    ASSERT_EQ(18u, types.m_entries.size());
    EXPECT_EQ("Little Endian", ValueOf(types, "Endianness"));
    // The sizes follow the order of the entries and hold for 64-bit Linux. Entry 0 is the byte
    // order, so size i belongs to entry i + 1; a mismatch prints that entry's label.
    const char* sizes[] = {"1", "4", "1", "2", "2", "4", "4", "8", "8", "8", "8", "4", "8", "16", "8", "8", "8"};
    for (int i = 0; i < 17; ++i)
        EXPECT_EQ(sizes[i], types.m_entries[i + 1].second.ToStdString()) << types.m_entries[i + 1].first;
    EXPECT_EQ("Size of time_t (bytes)", types.m_entries.back().first.ToStdString());

    const Section renderer = widget.BuildRendererSection();
    EXPECT_EQ("Open GL ES", ValueOf(renderer, "Type"));
}

TEST(DeviceInformationReport, TheDeviceUidIsThisInstallationsRandomIdentifierNotTheMachineId)
{
    // A writable array is needed, since mkdtemp replaces the X characters in place with the name
    // it has chosen.
    char folder[] = "/tmp/vu-devinfo-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    MinimalApp app;
    // Set before the bridge is asked for the identifier, so that its file is created in the
    // temporary folder, from which it is removed at the end.
    app.SetDataPath(folder);
    CVUAppContext::GetInstance()->SetApp(&app);

    CVUDeviceInformationBridgeLinux bridge;
    Section section("General");
    AddDeviceEntries(&bridge, nullptr, &section);
    const std::string uid = ValueOf(section, "Device UID");
    // The shape of a version 4 UUID in capitals: groups of 8, 4, 4, 4 and 12 hexadecimal digits,
    // the third starting with the version digit 4.
    EXPECT_TRUE(std::regex_match(uid, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[0-9A-F]{4}-[0-9A-F]{12}")))
        << uid;
    std::ifstream machineId("/etc/machine-id");
    std::string id;
    // The comparison is left out on systems where this file is absent or empty.
    if (machineId >> id)
    {
        EXPECT_EQ(std::string::npos, uid.find(id));
    }
    EXPECT_EQ("Linux", ValueOf(section, "OS Name"));

    // The app is a local object, so the context must let go of it before the test returns.
    CVUAppContext::GetInstance()->SetApp(nullptr);
    // The identifier's file goes first because rmdir removes only empty folders.
    std::remove((std::string(folder) + "/" + CVUDeviceInformationBridgeLinux::UID_FILE_NAME).c_str());
    rmdir(folder);
}
