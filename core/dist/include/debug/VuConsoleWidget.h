/*
 * Plugs into the developer panel as a widget that customises only its item's click.
 */
#ifndef VUCONSOLEWIDGET_H
#define VUCONSOLEWIDGET_H

#include "debug/VuDevWidget.h"

// The on-screen log console.
class CVUConsoleWidget : public CVUDevWidget
{
public:
    CVUConsoleWidget();
    virtual ~CVUConsoleWidget();

    virtual void OnPanelItemClicked() override;
};

#endif
