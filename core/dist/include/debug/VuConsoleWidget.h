#ifndef VUCONSOLEWIDGET_H
#define VUCONSOLEWIDGET_H

#include "debug/VuDevWidget.h"

// The on-screen log console: while on, it draws the newest lines of the log
// policy's line cache over the lower half of the surface, newest at the
// bottom, coloured by severity, with the geometry batch after the scene. Its
// configuration items choose the font size and switch line wrapping and the
// hiding of debug lines.
class CVUConsoleWidget : public CVUDevWidget
{
public:
    enum FONT_SIZE
    {
        FONT_SIZE_SMALL = 0,
        FONT_SIZE_REGULAR = 1,
        FONT_SIZE_LARGE = 2
    };

    CVUConsoleWidget();
    virtual ~CVUConsoleWidget();

    // Turns the console on (closing the panel) or off.
    virtual void OnPanelItemClicked() override;
    virtual void OnConfigurationItemClicked(int index) override;
    virtual void OnDraw() override;
    // True while on: the console is redrawn every frame.
    virtual bool OnUpdate(bool* skip) override;
    virtual ConfigurationItems GetConfigurationButtonTitles() const override;

    int GetFontSize() const { return m_iFontSize; }
    bool IsWrappingLines() const { return m_bWrapLines; }
    bool IsIgnoringDebug() const { return m_bIgnoreDebug; }

private:
    int m_iFontSize;
    bool m_bWrapLines;
    bool m_bIgnoreDebug;
};

#endif
