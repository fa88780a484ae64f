#include "debug/VuDeviceInformationWidget.h"

#include <algorithm>
#include <ctime>

#include "debug/VuDeviceInformationWidgetPriv.h"
#include "debug/VuDevPanel.h"
#include "framework/VuApp.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "framework/VuScreen.h"
#include "framework/VuVersion.h"
#include "graphics/VuSDFTextAtlas.h"
#include "graphics/VuTextAtlas.h"
#include "platform/VuDeviceBridgeLocator.h"
#include "platform/VuDeviceInformationBridge.h"
#include "platform/VuLocaleBridge.h"
#include "platform/VuSystemInformationBridgeLocator.h"
#include "renderer/VuCapabilities.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuSurface.h"
#include "scenetree/VuSceneNode.h"
#include "smartptr/VuRtti.h"
#include "thread/VuThreadPools.h"
#include "utility/VuDateTime.h"
#include "utility/VuStdLib.h"

#ifndef VU_ENGINE_BUILD_TYPE
#define VU_ENGINE_BUILD_TYPE "Unknown"
#endif

namespace VuDeviceInformationWidgetPriv
{
const CVUString GREY("\\{color:gray}");
const CVUString WHITE("\\{color:white}");
const CVUString RED("\\{color:red}");

namespace
{
CVUString Red(const char* message)
{
    return RED + CVUString(message);
}

CVUString Grey(const char* note)
{
    return GREY + CVUString(note);
}

const char* YesNo(bool value)
{
    return value ? "Yes" : "No";
}

const char* Supported(bool value)
{
    return value ? "Supported" : "Not Supported";
}

const char* Visibility(bool hidden)
{
    return hidden ? "Hidden" : "Visible";
}

template <typename T>
CVUString Text(const T& value)
{
    return CVUString::FromValue(value);
}

CVUString Percentage(float fraction)
{
    return CVUString::FromValue(fraction * 100.0f) + "%";
}
}  // namespace

CVUString GetDeviceTypeString(CVUDeviceTypeBridge::DEVICE_TYPE type)
{
    switch (type)
    {
    case CVUDeviceTypeBridge::DEVICE_TYPE_UNKNOWN: return "Unknown";
    case CVUDeviceTypeBridge::DEVICE_TYPE_DESKTOP: return "Desktop";
    case CVUDeviceTypeBridge::DEVICE_TYPE_HANDSET: return "Handset";
    case CVUDeviceTypeBridge::DEVICE_TYPE_TABLET: return "Tablet";
    case CVUDeviceTypeBridge::DEVICE_TYPE_TV: return "TV";
    default: return "Unhandled Type";
    }
}

CVUString GetOrientationString(VUViewProperty::Orientation orientation)
{
    switch (orientation)
    {
    case VUViewProperty::ORIENTATION_LANDSCAPE: return "Landscape";
    case VUViewProperty::ORIENTATION_PORTRAIT: return "Portrait";
    case VUViewProperty::ORIENTATION_ANY: return "Automatic";
    case VUViewProperty::ORIENTATION_LANDSCAPE_RIGHT: return "Landscape Right";
    case VUViewProperty::ORIENTATION_LANDSCAPE_LEFT: return "Landscape Left";
    case VUViewProperty::ORIENTATION_PORTRAIT_UPRIGHT: return "Portrait Upright";
    case VUViewProperty::ORIENTATION_ANY_BUT_UPSIDE_DOWN: return "Automatic Upright";
    default: return "Unhandled Orientation";
    }
}

void AppendCapabilitiesTo(const SVU_CAPS* caps, SECTION* section)
{
    if (caps == nullptr)
        return;
    section->AddEntry("Vendor", caps->m_vendor);
    section->AddEntry("Renderer", caps->m_renderer);
    section->AddEntry("Version", caps->m_version);
    section->AddEntry("Shading Language Version", caps->m_shadingLanguageVersion);
    section->AddEntry("Frame Buffer Objects (FBOs)", Supported(caps->m_bFramebufferObjects));
    section->AddEntry("Standard Derivatives", Supported(caps->m_bStandardDerivatives));
    section->AddEntry("Compressed Etc1 RGB8 Textures", Supported(caps->m_bCompressedETC1));
    section->AddEntry("Texture Format BGRA8888", Supported(caps->m_bTextureFormatBGRA8888));
    section->AddEntry("Non-Power of Two (NPOT) Textures", Supported(caps->m_bNPOT));
    section->AddEntry("Depth Textures", Supported(caps->m_bDepthTextures));
    section->AddEntry("Largest Texture Size (per side)", Text(caps->m_nMaxTextureSize));
    section->AddEntry("Maximum Number of Vertex Attributes", Text(caps->m_nMaxVertexAttribs));
    section->AddEntry("Maximum Number of Vertex Uniform Vectors", Text(caps->m_nMaxVertexUniformVectors));
    section->AddEntry("Maximum Number of Fragment Uniform Vectors", Text(caps->m_nMaxFragmentUniformVectors));
    section->AddEntry("Minimum Number of Vary Vectors", Text(caps->m_nMaxVaryingVectors));
    section->AddEntry("Minimum Number of Combined Texture Image Units", Text(caps->m_nMaxCombinedTextureImageUnits));
    section->AddEntry("Minimum Number of Vertex Texture Image Units", Text(caps->m_nMaxVertexTextureImageUnits));
    section->AddEntry("Minimum Number of Fragment Texture Image Units", Text(caps->m_nMaxTextureImageUnits));
    section->AddEntry("Maximum Red Bit Size", Text(caps->m_nRedBits));
    section->AddEntry("Maximum Green Bit Size", Text(caps->m_nGreenBits));
    section->AddEntry("Maximum Blue Bit Size", Text(caps->m_nBlueBits));
    section->AddEntry("Maximum Alpha Bit Size", Text(caps->m_nAlphaBits));
    section->AddEntry("Maximum Depth Bit Size", Text(caps->m_nDepthBits));
    section->AddEntry("Maximum Stencil Bit Size", Text(caps->m_nStencilBits));
    CVUString extensions(caps->m_extensions);
    extensions.Replace(" ", "\n    ");
    section->AddEntry("Extensions", CVUString("\n    ") + extensions);
}

void AddDeviceEntries(CVUDeviceInformationBridge* information, CVUDeviceTypeBridge* type, SECTION* section)
{
    if (information != nullptr)
    {
        section->AddEntry("Device Model", information->GetDeviceModel());
        section->AddEntry("Device UID", information->GetDeviceUID());
        section->AddEntry("OS Name", information->GetDeviceOSName());
        section->AddEntry("OS Version", information->GetOSVersion());
        section->AddEntry("Has hardware back button", YesNo(information->HasHardwareBackButton()));
    }
    else
    {
        section->AddEntry("", Red("(No device information bridge found)"));
    }
    if (type != nullptr)
        section->AddEntry("Device type", GetDeviceTypeString(type->GetDeviceType()));
    else
        section->AddEntry("", Red("(No device type bridge found)"));
}

void AddProcessorCountEntry(unsigned int count, SECTION* section)
{
    section->AddEntry("Logical Processors Count", count == 0 ? Grey("(Unknown)") : Text(count));
}

void AddLocaleEntries(CVULocaleBridge* locale, SECTION* section)
{
    if (locale == nullptr)
    {
        section->AddEntry("", Red("(No system information bridge found)"));
        return;
    }
    CVUString language;
    CVUString country;
    locale->GetLocale(language, country);
    section->AddEntry("Locale Language Code", language);
    section->AddEntry("Locale Country Code", country);
}

void AddApplicationEntries(const CVUApp* app, SECTION* section)
{
    if (app == nullptr)
    {
        section->AddEntry("", Red("(No app instance found)"));
        return;
    }
    section->AddEntry("Version", app->GetVersion());
    section->AddEntry("Assets Path", app->GetAssetsPath());
    section->AddEntry("Data Path", app->GetDataPath());
    section->AddEntry("External Path", app->GetExternalPath());
    section->AddEntry("Default Orientation", GetOrientationString(app->GetDefaultOrientation()));
    section->AddEntry("Default Status Bar Visibility",
                      Visibility(VUViewProperty::IsStatusBarHidden(app->GetDefaultStatusBarVisibility())));
    section->AddEntry("Default Navigation Bar Visibility",
                      Visibility(VUViewProperty::IsNavigationBarHidden(app->GetDefaultNavigationBarVisibility())));
}

void AddScreenEntries(const CVUScreen* screen, SECTION* section)
{
    if (screen == nullptr)
    {
        section->AddEntry("", Red("(No screen instance found)"));
        return;
    }
    section->AddEntry("Size (inches)", Text(screen->GetWidthInches()) + " x " + Text(screen->GetHeightInches()));
    section->AddEntry("Diagonal Size (inches)", Text(screen->GetDiagonalSizeInches()));
    section->AddEntry("X Density (DPI)", Text(screen->GetXDensity()));
    section->AddEntry("Y Density (DPI)", Text(screen->GetYDensity()));
    section->AddEntry("", Grey("Note: the dimensions in inches and DPIs are not accurate on all platforms."));
}

void AddSurfaceEntries(const CVUSurface* surface, SECTION* section)
{
    if (surface == nullptr)
    {
        section->AddEntry("", Red("(No rendering surface instance found)"));
        return;
    }
    section->AddEntry("Size (pixels)", Text(surface->GetWidth()) + " x " + Text(surface->GetHeight()));
    section->AddEntry("Color depth (bits)", Text(surface->GetDepth()));
}

VU_TEXT_ENGINE_FACTS::VU_TEXT_ENGINE_FACTS()
    : m_bHasTextEngine(false),
      m_numFonts(0),
      m_uAtlasSize(0),
      m_bHasTextAtlas(false),
      m_fTextAtlasUsed(0.0f),
      m_bHasSDFAtlas(false),
      m_iSDFFontSize(0),
      m_iSDFRadius(0),
      m_fSDFAtlasUsed(0.0f),
      m_iStandardDerivatives(-1)
{
}

VU_TEXT_ENGINE_FACTS GatherTextEngineFacts(CVUTextEngine* engine, const CVUCapabilities* capabilities)
{
    VU_TEXT_ENGINE_FACTS facts;
    if (capabilities != nullptr && capabilities->GetDeviceCapabilities() != nullptr)
        facts.m_iStandardDerivatives = capabilities->GetDeviceCapabilities()->m_bStandardDerivatives ? 1 : 0;
    if (engine == nullptr)
        return facts;
    facts.m_bHasTextEngine = true;
    facts.m_numFonts = engine->GetNumFonts();
    for (VU_INT64 i = 0; i < facts.m_numFonts; ++i)
        facts.m_fonts.push_back(engine->GetFontInfo(static_cast<VU_UID>(i)));
    facts.m_uAtlasSize = engine->GetFontAtlasSize();
    if (engine->GetTextAtlas() != nullptr)
    {
        facts.m_bHasTextAtlas = true;
        facts.m_fTextAtlasUsed = engine->GetTextAtlas()->GetAtlasPercentageUsed();
    }
    if (engine->GetSDFTextAtlas() != nullptr)
    {
        CVUSDFTextAtlas* atlas = engine->GetSDFTextAtlas();
        facts.m_bHasSDFAtlas = true;
        facts.m_iSDFFontSize = atlas->GetSDFFontSize();
        facts.m_iSDFRadius = atlas->GetSDFRadius();
        facts.m_fSDFAtlasUsed = atlas->GetAtlasPercentageUsed();
    }
    return facts;
}

void AddTextEngineEntries(const VU_TEXT_ENGINE_FACTS& facts, SECTION* section)
{
    if (!facts.m_bHasTextEngine)
    {
        section->AddEntry("", Red("(No text engine instance found)"));
        return;
    }
    section->AddEntry("Loaded Fonts Count", Text(facts.m_numFonts));
    for (const VU_FONT_INFO& font : facts.m_fonts)
    {
        if (font.id < 0)
            continue;
        section->AddEntry(CVUString("Loaded Font '") + WHITE + font.name + GREY + "'",
                          GREY + "ID: " + WHITE + Text(font.id) + GREY + ", Family: " + WHITE + font.family + GREY +
                              ", Style: " + WHITE + font.style + GREY + ", Filename: " + WHITE + font.path);
    }
    section->AddEntry("Font Atlas Size (per side)", Text(facts.m_uAtlasSize));
    section->AddEntry("Text Atlas Usage",
                      facts.m_bHasTextAtlas ? Percentage(facts.m_fTextAtlasUsed) : Grey("(No text atlas found)"));
    if (facts.m_bHasSDFAtlas)
    {
        section->AddEntry("SDF Font Size", Text(facts.m_iSDFFontSize));
        section->AddEntry("SDF Radius", Text(facts.m_iSDFRadius));
        section->AddEntry("SDF Text Atlas Usage", Percentage(facts.m_fSDFAtlasUsed));
    }
    else
    {
        const CVUString missing = Grey("(No SDF text atlas found)");
        section->AddEntry("SDF Font Size", missing);
        section->AddEntry("SDF Radius", missing);
        section->AddEntry("SDF Text Atlas Usage", missing);
    }
    section->AddEntry("Signed Distance Field (SDF) Text",
                      facts.m_iStandardDerivatives < 0 ? CVUString("Unknown")
                                                       : CVUString(Supported(facts.m_iStandardDerivatives != 0)));
}

void AddCapabilitiesEntries(const CVUCapabilities* capabilities, bool device, SECTION* section)
{
    if (capabilities == nullptr)
    {
        section->AddEntry("", Red("(No rendering system capabilities instance found)"));
        return;
    }
    AppendCapabilitiesTo(device ? capabilities->GetDeviceCapabilities() : capabilities->GetAPICapabilities(),
                         section);
}

void AddClassHierarchies(const CVURTTIRegistry& registry, SECTION* section)
{
    CVURTTIRegistry::TypeInfoList roots = registry.GetRootTypeInfos();
    const CVURuntimeTypeInfo* sceneNode = &CVUSceneNode::GetClassTypeInfo();
    CVURTTIRegistry::TypeInfoList::iterator found = std::find(roots.begin(), roots.end(), sceneNode);
    if (found != roots.end())
        std::rotate(roots.begin(), found, found + 1);
    for (size_t i = 0; i < roots.size(); ++i)
    {
        if (i > 0)
            section->AddEntry("", " ");
        section->AddEntry("", registry.GenerateInheritanceTreeString(*roots[i], true, true));
    }
}
}  // namespace VuDeviceInformationWidgetPriv

using namespace VuDeviceInformationWidgetPriv;

CVUDeviceInformationWidget::SECTION::SECTION(const CVUString& name) : m_name(name)
{
}

void CVUDeviceInformationWidget::SECTION::AddEntry(const CVUString& label, const CVUString& value)
{
    m_entries.push_back(std::make_pair(label, value));
}

CVUDeviceInformationWidget::CVUDeviceInformationWidget()
    : CVUDevWidgetWithText("Device Information", "Information about this device.")
{
}

CVUDeviceInformationWidget::~CVUDeviceInformationWidget()
{
}

void CVUDeviceInformationWidget::OnPanelItemClicked()
{
    CVUDevWidgetWithText::OnPanelItemClicked();
    if (GetState() == STATE_ACTIVE && GetParentPanel() != nullptr)
        GetParentPanel()->Close();
}

void CVUDeviceInformationWidget::OnShow()
{
    CVUDevWidgetWithText::OnShow();
    SetText(BuildInformationString());
}

CVUString CVUDeviceInformationWidget::BuildInformationString() const
{
    CVUString out;
    AppendSectionToString(BuildGeneralSection(), &out);
    AppendSectionToString(BuildEngineSection(), &out);
    AppendSectionToString(BuildAppSection(), &out);
    AppendSectionToString(BuildScreenSection(), &out);
    AppendSectionToString(BuildSurfaceSection(), &out);
    AppendSectionToString(BuildTextEngineSection(), &out);
    AppendSectionToString(BuildRendererSection(), &out);
    AppendSectionToString(BuildRenderingDeviceCapabilitiesSection(), &out);
    AppendSectionToString(BuildRenderingAPICapabilitiesSection(), &out);
    AppendSectionToString(BuildRTTISection(), &out);
    AppendSectionToString(BuildTypesSection(), &out);
    return out;
}

void CVUDeviceInformationWidget::AppendSectionToString(const SECTION& section, CVUString* out) const
{
    if (section.m_entries.empty())
        return;
    if (out->IsNotEmpty())
        out->Append("\n");
    out->Append(WHITE);
    out->Append("\\{font-size:16}");
    out->Append(section.m_name);
    out->Append("\\{end}\n\n");
    for (const std::pair<CVUString, CVUString>& entry : section.m_entries)
    {
        const CVUString& label = entry.first;
        const CVUString& value = entry.second;
        if (label.IsEmpty() && value.IsEmpty())
            continue;
        if (label.IsEmpty())
        {
            out->Append(WHITE);
            out->Append(value);
        }
        else
        {
            out->Append(GREY);
            out->Append(label);
            out->Append(": ");
            if (value.IsEmpty())
            {
                out->Append("(Empty)");
            }
            else
            {
                out->Append(WHITE);
                out->Append(value);
            }
        }
        out->Append("\n");
    }
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildGeneralSection() const
{
    SECTION section("General");
    AddDeviceEntries(CVUDeviceBridgeLocator::GetDeviceInformationBridge(), CVUDeviceBridgeLocator::GetDeviceTypeBridge(),
                     &section);
    AddProcessorCountEntry(CVUThreadPools::GetLogicalProcessorsCount(false), &section);
    AddLocaleEntries(CVUSystemInformationBridgeLocator::GetLocaleBridge(), &section);
    section.AddEntry("System Date (when this window was open)", CVUDateTime().FormatString());
    return section;
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildEngineSection() const
{
    SECTION section("Vuro Engine");
    section.AddEntry("Version", CVUVersion::GetVersionString());
    section.AddEntry("Build Date", CVUVersion::GetBuildDate());
    section.AddEntry("Platform Type", "Linux");
    section.AddEntry("Memory Architecture", CVUString::FromValue(sizeof(void*) * 8) + " Bits");
    section.AddEntry("Engine Build Type", VU_ENGINE_BUILD_TYPE);
    return section;
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildAppSection() const
{
    SECTION section("Application");
    AddApplicationEntries(CVUAppContext::GetInstance()->GetApp(), &section);
    return section;
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildScreenSection() const
{
    SECTION section("Screen");
    AddScreenEntries(CVUAppContext::GetInstance()->GetScreen(), &section);
    return section;
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildSurfaceSection() const
{
    SECTION section("Rendering Surface");
    AddSurfaceEntries(CVUAppContext::GetInstance()->GetSurface(), &section);
    return section;
}

namespace
{
// The render system's capabilities; a report never creates a render system.
const CVUCapabilities* Capabilities()
{
    CVURenderSystem* system = CVURenderSystem::PeekInstance();
    return system != nullptr ? system->GetCapabilities() : nullptr;
}
}  // namespace

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildTextEngineSection() const
{
    SECTION section("Text Engine");
    CVUFramework* framework = CVUFramework::PeekInstance();
    AddTextEngineEntries(
        GatherTextEngineFacts(framework != nullptr ? framework->GetTextEngine() : nullptr, Capabilities()), &section);
    return section;
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildRendererSection() const
{
    SECTION section("Rendering System");
    section.AddEntry("Type", "Open GL ES");
    return section;
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildRenderingDeviceCapabilitiesSection() const
{
    SECTION section("Rendering Device Capabilities");
    AddCapabilitiesEntries(Capabilities(), true, &section);
    return section;
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildRenderingAPICapabilitiesSection() const
{
    SECTION section("Rendering API Capabilities");
    AddCapabilitiesEntries(Capabilities(), false, &section);
    return section;
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildRTTISection() const
{
    SECTION section("Runtime Type Information Hierarchies");
    AddClassHierarchies(CVURTTIRegistry::GetInstance(), &section);
    return section;
}

CVUDeviceInformationWidget::SECTION CVUDeviceInformationWidget::BuildTypesSection() const
{
    SECTION section("C/C++ Types");
    section.AddEntry("Endianness", VuIsLittleEndian() ? "Little Endian" : "Big Endian");
    section.AddEntry("Size of char (bytes)", CVUString::FromValue(sizeof(char)));
    section.AddEntry("Size of wchar (bytes)", CVUString::FromValue(sizeof(wchar_t)));
    section.AddEntry("Size of bool (bytes)", CVUString::FromValue(sizeof(bool)));
    section.AddEntry("Size of short (bytes)", CVUString::FromValue(sizeof(short)));
    section.AddEntry("Size of unsigned short (bytes)", CVUString::FromValue(sizeof(unsigned short)));
    section.AddEntry("Size of int (bytes)", CVUString::FromValue(sizeof(int)));
    section.AddEntry("Size of unsigned int (bytes)", CVUString::FromValue(sizeof(unsigned int)));
    section.AddEntry("Size of long (bytes)", CVUString::FromValue(sizeof(long)));
    section.AddEntry("Size of unsigned long (bytes)", CVUString::FromValue(sizeof(unsigned long)));
    section.AddEntry("Size of long long (bytes)", CVUString::FromValue(sizeof(long long)));
    section.AddEntry("Size of unsigned long long (bytes)", CVUString::FromValue(sizeof(unsigned long long)));
    section.AddEntry("Size of float (bytes)", CVUString::FromValue(sizeof(float)));
    section.AddEntry("Size of double (bytes)", CVUString::FromValue(sizeof(double)));
    section.AddEntry("Size of long double (bytes)", CVUString::FromValue(sizeof(long double)));
    section.AddEntry("Size of void* (bytes)", CVUString::FromValue(sizeof(void*)));
    section.AddEntry("Size of size_t (bytes)", CVUString::FromValue(sizeof(size_t)));
    section.AddEntry("Size of time_t (bytes)", CVUString::FromValue(sizeof(time_t)));
    return section;
}
