#ifndef VUDEVICEINFORMATIONWIDGETPRIV_H
#define VUDEVICEINFORMATIONWIDGETPRIV_H

#include <vector>

#include "debug/VuDeviceInformationWidget.h"
#include "graphics/VuTextEngine.h"
#include "platform/VuDeviceTypeBridge.h"
#include "platform/VuViewProperty.h"
#include "utility/VuString.h"

class CVUApp;
class CVUCapabilities;
class CVUDeviceInformationBridge;
class CVULocaleBridge;
class CVURTTIRegistry;
class CVUScreen;
class CVUSurface;
struct SVU_CAPS;

// The report's pieces, each filled from the services it is given, so that a
// missing service can be shown without removing the real one.
namespace VuDeviceInformationWidgetPriv
{
typedef CVUDeviceInformationWidget::SECTION SECTION;

extern const CVUString GREY;
extern const CVUString WHITE;
extern const CVUString RED;

CVUString GetDeviceTypeString(CVUDeviceTypeBridge::DEVICE_TYPE type);
CVUString GetOrientationString(VUViewProperty::Orientation orientation);
// The 25 entries of a capability record; nothing for null.
void AppendCapabilitiesTo(const SVU_CAPS* caps, SECTION* section);

void AddDeviceEntries(CVUDeviceInformationBridge* information, CVUDeviceTypeBridge* type, SECTION* section);
void AddProcessorCountEntry(unsigned int count, SECTION* section);
void AddLocaleEntries(CVULocaleBridge* locale, SECTION* section);
void AddApplicationEntries(const CVUApp* app, SECTION* section);
void AddScreenEntries(const CVUScreen* screen, SECTION* section);
void AddSurfaceEntries(const CVUSurface* surface, SECTION* section);

// What the text engine section shows, read from the engine.
struct VU_TEXT_ENGINE_FACTS
{
    VU_TEXT_ENGINE_FACTS();

    bool m_bHasTextEngine;
    VU_INT64 m_numFonts;
    // The records of font numbers 0 to m_numFonts - 1 (an invalid one has a
    // negative id).
    std::vector<VU_FONT_INFO> m_fonts;
    VU_UINT16 m_uAtlasSize;
    bool m_bHasTextAtlas;
    float m_fTextAtlasUsed;  // fraction of 1
    bool m_bHasSDFAtlas;
    int m_iSDFFontSize;
    int m_iSDFRadius;
    float m_fSDFAtlasUsed;
    // -1 unknown (no capabilities object or device record), else 0 or 1.
    int m_iStandardDerivatives;
};
VU_TEXT_ENGINE_FACTS GatherTextEngineFacts(CVUTextEngine* engine, const CVUCapabilities* capabilities);
void AddTextEngineEntries(const VU_TEXT_ENGINE_FACTS& facts, SECTION* section);

// The device record (device true) or the API record of the capabilities.
void AddCapabilitiesEntries(const CVUCapabilities* capabilities, bool device, SECTION* section);
void AddClassHierarchies(const CVURTTIRegistry& registry, SECTION* section);
}  // namespace VuDeviceInformationWidgetPriv

#endif
