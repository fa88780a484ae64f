#ifndef VUTIMEWIDGET_H
#define VUTIMEWIDGET_H

#include "debug/VuDevWidget.h"

// Runs the application slower or faster than real time through the frame
// clock's dilation factor; the preset is chosen in the configuration subpanel.
class CVUTimeWidget : public CVUDevWidget
{
public:
    enum TIME_DILATION : VU_INT32
    {
        FASTEST = 0,
        FASTER = 1,
        FAST = 2,
        REAL_TIME = 3,
        SLOW = 4,
        SLOWER = 5,
        SLOWEST = 6
    };

    CVUTimeWidget();
    virtual ~CVUTimeWidget();

    virtual void OnPanelItemClicked() override;
    virtual void OnConfigurationItemClicked(int index) override;
    virtual ConfigurationItems GetConfigurationButtonTitles() const override;

    TIME_DILATION GetPreset() const { return m_ePreset; }

private:
    TIME_DILATION m_ePreset;
};

// The clock factor of a preset; 1 for a value outside the presets.
float GetDilationValueFor(CVUTimeWidget::TIME_DILATION dilation);

#endif
