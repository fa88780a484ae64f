#ifndef VUPOPUPVIEW_H
#define VUPOPUPVIEW_H

#include <deque>

#include "signal/VuSignal.h"
#include "thread/VuTimer.h"
#include "view/VuPopupMessage.h"
#include "view/VuSceneView.h"

class CVUPushButtonView;
class CVUTextSceneNode;

// Shows queued text messages one at a time: "In" brings the popup on screen,
// "Out" takes it off; the text node "VU_PopupMessage" shows the text and the
// push buttons "VU_DismissButton0" to "2" dismiss it, as does the message's
// own timer. QueueMessage may be called on any thread: the message reaches
// the queue on the view's thread at its next event processing. Everything
// else runs on the main thread.
class CVUPopupView : public CVUSceneView
{
    VU_DECLARE_RTTI(CVUPopupView, CVUSceneView, VU_RTTI_INSTANTIABLE)

public:
    CVUPopupView();
    ~CVUPopupView() override;

    bool OnInit() override;

    // Any thread. The message is not queued yet when this returns.
    void QueueMessage(const CVUPopupMessage& message);
    // Empties the waiting messages; the one on screen stays.
    void Flush();
    // Takes the current message off screen; emits nothing itself.
    void DismissMessage();
    // Shows the next waiting message when none is on screen.
    void ProcessNextMessage();

    void OnQueueMessageRequested(CVUPopupMessage message);
    void OnCloseAnimationComplete();
    virtual void OnDismissButton(int buttonID);
    virtual void OnDismissTimer();
    // Called on every dismissal; for derived popups.
    virtual void OnMessageDismissed() {}

    // (message id, button id)
    CVUSignal<int, int> MessageDismissedByButton;
    // (message id)
    CVUSignal<int> MessageDismissedByTimer;

private:
    CVUSignal<CVUPopupMessage> QueueMessageRequested;

    CVUTextSceneNode* m_pMessageText;
    CVUPushButtonView* m_pDismissButtons[3];
    CVUTimer m_DismissTimer;
    std::deque<CVUPopupMessage> m_MessageQueue;
    CVUPopupMessage m_CurrentMessage;
};

#endif
