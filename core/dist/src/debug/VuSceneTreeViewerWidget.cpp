/*
 * Puts the scene tree viewer into the dev panel as a switchable item. The first click creates the
 * viewer; later clicks toggle it along with the back button listener, and drawing, updates and
 * input are passed on to it while it exists.
 */
#include "debug/VuSceneTreeViewerWidget.h"

#include "debug/VuDevPanel.h"
#include "debug/VuSceneTreeViewer.h"
#include "event/VuKeyEvent.h"

CVUSceneTreeViewerWidget::CVUSceneTreeViewerWidget()
    : CVUDevWidget("Scene Tree Viewer", "View the scene tree and bounding boxes."), m_pViewer(nullptr)
{
    m_nState = STATE_INACTIVE;
    SetUseSimulatedKeys(true);
}

CVUSceneTreeViewerWidget::~CVUSceneTreeViewerWidget()
{
    // Listening ends before the viewer is deleted, matching the registration made on activation.
    ListenForBackButton(this, false);
    delete m_pViewer;
}

void CVUSceneTreeViewerWidget::OnPanelItemClicked()
{
    if (m_pViewer == nullptr)
    {
        // Created at the first click because the scene manager comes from the parent panel. The
        // viewer is then kept until destruction, so its selection survives being switched off and
        // on.
        m_pViewer = new CVUSceneTreeViewer(m_pParentPanel != nullptr ? m_pParentPanel->GetSceneManager() : nullptr);
        m_pViewer->SetActive(true);
    }
    m_nState = m_nState == STATE_ACTIVE ? STATE_INACTIVE : STATE_ACTIVE;
    if (m_nState == STATE_ACTIVE)
    {
        if (m_pParentPanel != nullptr)
            m_pParentPanel->Close();
        ListenForBackButton(this, true);
    }
    else
    {
        ListenForBackButton(this, false);
    }
    m_pViewer->SetActive(m_nState == STATE_ACTIVE);
}

void CVUSceneTreeViewerWidget::OnDraw()
{
    if (m_pViewer != nullptr)
        m_pViewer->Draw();
}

bool CVUSceneTreeViewerWidget::OnUpdate(bool* /*skip*/)
{
    return m_pViewer != nullptr ? m_pViewer->Update() : false;
}

bool CVUSceneTreeViewerWidget::OnHandleKeyInputs(const CVUKeyEvent& event)
{
    if (m_pViewer == nullptr)
        return false;
    // Escape is kept from the viewer and takes the same route as the back button. Once a viewer
    // exists, every key event is reported as handled.
    if (event.GetType() == VU_KEY_DOWN && event.GetKeyCode() == VU_KEY_ESCAPE)
        SimulatePanelItemClicked();
    else
        m_pViewer->HandleKeyInputs(event);
    return true;
}

bool CVUSceneTreeViewerWidget::OnHandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                                                    unsigned char pointerId, bool hover)
{
    if (m_pViewer == nullptr)
        return CVUDevWidget::OnHandleActionInputs(x, y, z, attribute, type, pointerId, hover);
    // The z value serves as the wheel amount.
    m_pViewer->HandleActionInputs(x, y, z, attribute, type, pointerId, hover);
    return true;
}

bool CVUSceneTreeViewerWidget::OnBackButtonPressed()
{
    SimulatePanelItemClicked();
    return true;
}
