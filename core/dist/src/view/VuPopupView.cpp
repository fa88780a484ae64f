/*
 * Shows queued messages one at a time, with an "In" animation at the start and an "Out" animation
 * at the end. QueueMessage raises a signal whose slot appends to m_MessageQueue and calls
 * ProcessNextMessage; that method waits while the popup is visible. A button, the timer or a
 * direct call starts the closing animation, and its completion hides the popup and takes the next
 * message.
 */
#include "view/VuPopupView.h"

#include <string>

#include "animation/VuAbstractTimeline.h"
#include "scenetree/VuTextSceneNode.h"
#include "view/VuPushButtonView.h"

VU_DEFINE_RTTI(CVUPopupView);

namespace
{
const char* const LOG_TAG = "CVUPopupView";
}  // namespace

CVUPopupView::CVUPopupView() : m_pMessageText(nullptr), m_pDismissButtons{nullptr, nullptr, nullptr}
{
}

CVUPopupView::~CVUPopupView()
{
}

bool CVUPopupView::OnInit()
{
    CVUAbstractTimeline* in = GetInTimeline();
    CVUAbstractTimeline* out = GetOutTimeline();
    if (in == nullptr || out == nullptr)
    {
        VU_LOG("PopupMessageAEApp::UserInit", VU_LOG_SEVERITY_ERROR, "Missing 'In' and/or 'Out' markers");
        return false;
    }
    // Text and buttons are optional: a missing one stays null and is skipped.
    FindNode<CVUTextSceneNode>(m_pMessageText, "VU_PopupMessage", FETCH_OPTIONAL, LOG_TAG);
    for (int i = 0; i < 3; ++i)
    {
        const std::string name = "VU_DismissButton" + std::to_string(i);
        FindNode<CVUPushButtonView>(m_pDismissButtons[i], CVUString(name.c_str()), FETCH_OPTIONAL, LOG_TAG);
        if (m_pDismissButtons[i] != nullptr)
        {
            m_pDismissButtons[i]->SetButtonID(i);
            m_pDismissButtons[i]->ButtonClicked.Connect(*this, &CVUPopupView::OnDismissButton);
        }
    }
    m_DismissTimer.TimerExpired.Connect(*this, &CVUPopupView::OnDismissTimer);
    m_DismissTimer.SetSingleShot(true);
    QueueMessageRequested.Connect(*this, &CVUPopupView::OnQueueMessageRequested, VU_CONNECTION_QUEUED);
    out->CompletedEvent.Connect(*this, &CVUPopupView::OnCloseAnimationComplete);
    Hide();
    return true;
}

void CVUPopupView::QueueMessage(const CVUPopupMessage& message)
{
    CVUPopupMessage copy(message);
    QueueMessageRequested(copy);
}

// Drops only the waiting messages; one already on screen keeps its timer and closes as usual.
void CVUPopupView::Flush()
{
    m_MessageQueue.clear();
}

void CVUPopupView::DismissMessage()
{
    m_DismissTimer.Stop();
    if (IsVisible())
    {
        // The entrance is brought to its end before the exit starts. The popup stays visible until
        // the "Out" timeline completes, which holds back the next message.
        GetInTimeline()->Finish();
        GetOutTimeline()->StartForward();
        OnMessageDismissed();
    }
}

void CVUPopupView::ProcessNextMessage()
{
    if (IsVisible() || m_MessageQueue.empty())
    {
        return;
    }
    m_CurrentMessage = m_MessageQueue.front();
    Show();
    if (m_pMessageText != nullptr)
    {
        m_pMessageText->SetText(m_CurrentMessage.GetMessage());
    }
    m_MessageQueue.pop_front();
    // A delay of 0 starts no timer, so the message stays until a button or DismissMessage closes
    // it.
    if (m_CurrentMessage.GetDismissTimerDelay() != 0)
    {
        m_DismissTimer.SetInterval(m_CurrentMessage.GetDismissTimerDelay());
        m_DismissTimer.Start();
    }
    GetInTimeline()->StartForward();
}

void CVUPopupView::OnQueueMessageRequested(CVUPopupMessage message)
{
    m_MessageQueue.push_back(message);
    ProcessNextMessage();
}

void CVUPopupView::OnCloseAnimationComplete()
{
    Hide();
    ProcessNextMessage();
}

void CVUPopupView::OnDismissButton(int buttonID)
{
    DismissMessage();
    MessageDismissedByButton(m_CurrentMessage.GetID(), buttonID);
}

void CVUPopupView::OnDismissTimer()
{
    DismissMessage();
    MessageDismissedByTimer(m_CurrentMessage.GetID());
}
