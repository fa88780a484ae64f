#ifndef VUSIGNALWIDGET_H
#define VUSIGNALWIDGET_H

#include "debug/VuDevWidget.h"
#include "signal/VuSignal.h"

// A hook for application code: a click emits the activation signal or, when a
// deactivation signal is connected too, alternately activation and
// deactivation with an on/off indicator. Disabled while nothing is connected.
class CVUSignalWidget : public CVUDevWidget
{
public:
    explicit CVUSignalWidget(const CVUString& title);
    virtual ~CVUSignalWidget();

    CVUSignal<> Activated;
    CVUSignal<> Deactivated;

    // Emits the panel's UserActivated/UserDeactivated instead of the own signals.
    void SetUseDevPanelSignals();
    bool IsUsingDevPanelSignals() const { return m_bUseDevPanelSignals; }

    virtual void RefreshState() override;
    virtual void OnPanelItemClicked() override;

private:
    CVUSignal<>* GetActivationSignal();
    CVUSignal<>* GetDeactivationSignal();

    bool m_bUseDevPanelSignals;
};

#endif
