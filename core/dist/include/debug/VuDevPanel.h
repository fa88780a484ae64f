#ifndef VUDEVPANEL_H
#define VUDEVPANEL_H

#include "event/VuEvent.h"

class CVUApp;
class CVUKeyEvent;
class CVUSceneManager;

// The on-screen developer panel. So far it has no widgets: it asks for no redraw,
// never takes a frame and consumes no input.
class CVUDevPanel
{
public:
    // Every asset name of the developer panel contains this text.
    static constexpr const char DEV_PANEL_ASSETS_PREFIX[] = "VuroEngineDevPanel";

    CVUDevPanel(CVUSceneManager* sceneManager, CVUApp* app);
    virtual ~CVUDevPanel();

    // Whether a redraw is needed; sets *skip when the open panel takes the frame.
    bool Update(bool* skip);
    // Draws the panel's overlay widgets after the scene.
    void Draw();
    // True when the panel consumed the input.
    bool HandleKeyInputs(const CVUKeyEvent& event);
    bool HandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                            unsigned char pointerId, bool hover);

    CVUSceneManager* GetSceneManager() const
    {
        return m_pSceneManager;
    }
    CVUApp* GetApp() const
    {
        return m_pApp;
    }

private:
    CVUDevPanel(const CVUDevPanel&) = delete;
    CVUDevPanel& operator=(const CVUDevPanel&) = delete;

    CVUSceneManager* m_pSceneManager;
    CVUApp* m_pApp;
};

#endif
