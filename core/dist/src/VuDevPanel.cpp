/*
 * Keeps the scene manager and app pointers it is given; updating and both input handlers report
 * false, and drawing does nothing.
 */
#include "debug/VuDevPanel.h"

CVUDevPanel::CVUDevPanel(CVUSceneManager* sceneManager, CVUApp* app) : m_pSceneManager(sceneManager), m_pApp(app)
{
}

CVUDevPanel::~CVUDevPanel()
{
}

bool CVUDevPanel::Update(bool*)
{
    return false;
}

void CVUDevPanel::Draw()
{
}

bool CVUDevPanel::HandleKeyInputs(const CVUKeyEvent&)
{
    return false;
}

bool CVUDevPanel::HandleActionInputs(int, int, int, unsigned char, VU_EVENT_TYPE, unsigned char, bool)
{
    return false;
}
