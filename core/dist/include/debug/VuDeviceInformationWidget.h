#ifndef VUDEVICEINFORMATIONWIDGET_H
#define VUDEVICEINFORMATIONWIDGET_H

#include <utility>
#include <vector>

#include "debug/VuDevWidgetWithText.h"

// A report about the device and the running engine: device and operating
// system, engine version, application paths, screen and surface, fonts and
// glyph atlases, the graphics driver's capabilities, the registered class
// trees and the sizes of the basic types. It is built anew every time the
// widget's text view is shown.
class CVUDeviceInformationWidget : public CVUDevWidgetWithText
{
public:
    // One titled block of the report: (label, value) entries in order.
    struct SECTION
    {
        explicit SECTION(const CVUString& name);
        void AddEntry(const CVUString& label, const CVUString& value);

        CVUString m_name;
        std::vector<std::pair<CVUString, CVUString> > m_entries;
    };

    CVUDeviceInformationWidget();
    virtual ~CVUDeviceInformationWidget();

    // Shows or hides the report; showing it closes the panel.
    virtual void OnPanelItemClicked() override;
    // Builds the report and shows it.
    virtual void OnShow() override;

    CVUString BuildInformationString() const;
    // Appends the heading and entries of a section; nothing for one without
    // entries.
    void AppendSectionToString(const SECTION& section, CVUString* out) const;

    SECTION BuildGeneralSection() const;
    SECTION BuildEngineSection() const;
    SECTION BuildAppSection() const;
    SECTION BuildScreenSection() const;
    SECTION BuildSurfaceSection() const;
    SECTION BuildTextEngineSection() const;
    SECTION BuildRendererSection() const;
    SECTION BuildRenderingDeviceCapabilitiesSection() const;
    SECTION BuildRenderingAPICapabilitiesSection() const;
    SECTION BuildRTTISection() const;
    SECTION BuildTypesSection() const;
};

#endif
