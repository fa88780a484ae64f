#ifndef VUDEVWIDGETWITHTEXT_H
#define VUDEVWIDGETWITHTEXT_H

#include "debug/VuDevWidgetWithView.h"
#include "input/VuBackButtonHandler.h"

// A developer widget with a view that shows one block of marked-up text under
// its title: full screen in a scrolling list (the panel closes; Escape or the
// back button hide it), or in floating mode as a small box over the
// application that jumps between two corners when clicked.
class CVUDevWidgetWithText : public CVUDevWidgetWithView, public CVUBackButtonHandler::Listener
{
public:
    static constexpr const char TEXT_WIDGET_TEMPLATE_NAME[] = "VuroEngineDevPanel_TextWidget";
    static constexpr const char TEXT_WIDGET_LIST_ITEM_TEMPLATE_NAME[] = "VuroEngineDevPanel_TextWidgetListItem";

    CVUDevWidgetWithText(const CVUString& title, const CVUString& subtitle);
    virtual ~CVUDevWidgetWithText();

    virtual void OnPanelItemClicked() override;
    virtual bool OnHandleKeyInputs(const CVUKeyEvent& event) override;
    virtual CVUSceneView* CreateView() override;
    virtual void OnShow() override;

    // Stores the text and shows it.
    virtual void SetText(const CVUString& text);
    virtual bool OnBackButtonPressed() override;

    // Writes title and text into the view of the current mode.
    void UpdateText();
    // May be called before the view exists; the mode applies when it shows.
    void SetFloatingMode(bool floating);
    bool IsFloatingMode() const { return m_bFloatingMode; }
    const CVUString& GetText() const { return m_Text; }

    // Slot of the floating box's click: moves it to the other corner.
    void OnClicked();

private:
    CVUString m_Text;
    bool m_bFloatingMode;
};

#endif
