#ifndef VUSCENETREEVIEWERWIDGET_H
#define VUSCENETREEVIEWERWIDGET_H

#include "debug/VuDevWidget.h"
#include "input/VuBackButtonHandler.h"

class CVUSceneTreeViewer;

// The scene tree viewer as a widget of the developer panel: turning it on
// closes the panel and draws the tree over the application; Escape or the
// back button turn it off. While on it takes every key and pointer input.
class CVUSceneTreeViewerWidget : public CVUDevWidget, public CVUBackButtonHandler::Listener
{
public:
    CVUSceneTreeViewerWidget();
    virtual ~CVUSceneTreeViewerWidget();

    virtual void OnPanelItemClicked() override;
    virtual void OnDraw() override;
    virtual bool OnUpdate(bool* skip) override;
    virtual bool OnHandleKeyInputs(const CVUKeyEvent& event) override;
    virtual bool OnHandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                                      unsigned char pointerId, bool hover) override;
    virtual bool OnBackButtonPressed() override;

    // Null until the panel item is first clicked.
    CVUSceneTreeViewer* GetViewer() const { return m_pViewer; }

private:
    CVUSceneTreeViewer* m_pViewer;
};

#endif
