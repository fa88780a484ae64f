/*
 * Ties a socket server to the listener in the process's shared slot. Outgoing calls look the
 * listener up in the slot each time and send nothing when it is empty, while reports come back
 * through the pointer set with SetPriv. That pointer is raw, so it is cleared before either side
 * goes.
 */
#include "network/VuSocketServerPriv.h"

#include "network/VuSocketServer.h"

#include <string.h>

CVUSocketServerPriv::CVUSocketServerPriv(CVUSocketServer* pub, unsigned short port)
    : m_pPub(pub), m_bStarted(false)
{
    std::shared_ptr<CVUSocketServerDelegate> listener(
        new CVUSocketServerDelegate(CVUString(), CVUString(), CVUString(), port));
    std::shared_ptr<CVUSocketServerDelegate> previous = CVUSocketServerDelegate::GetShared();
    // The replaced listener may outlive this call through other references, so it is cut off from
    // its private part first.
    if (previous)
        previous->SetPriv(nullptr);
    CVUSocketServerDelegate::SetShared(listener);
    listener->SetPriv(this);
}

CVUSocketServerPriv::~CVUSocketServerPriv()
{
    std::shared_ptr<CVUSocketServerDelegate> listener = CVUSocketServerDelegate::GetShared();
    // A listener that another socket server has put into the slot since is left alone.
    if (!listener || listener->GetPriv() != this)
        return;
    // Stopping comes before detaching, so the listener still has its private part while it closes
    // its connections.
    listener->Stop();
    listener->SetPriv(nullptr);
    CVUSocketServerDelegate::SetShared(nullptr);
}

bool CVUSocketServerPriv::IsInitialized() const
{
    return CVUSocketServerDelegate::GetShared() != nullptr;
}

bool CVUSocketServerPriv::Start()
{
    std::shared_ptr<CVUSocketServerDelegate> listener = CVUSocketServerDelegate::GetShared();
    if (listener)
        listener->Start();
    // The listener reports from inside its Start, through OnServerStarted or OnStoppedWithError,
    // so the flag already holds the outcome here.
    return m_bStarted;
}

void CVUSocketServerPriv::Stop()
{
    std::shared_ptr<CVUSocketServerDelegate> listener = CVUSocketServerDelegate::GetShared();
    if (listener)
        listener->Stop();
}

void CVUSocketServerPriv::SendResponse(void* connection, const CVUString& text)
{
    std::shared_ptr<CVUSocketServerDelegate> listener = CVUSocketServerDelegate::GetShared();
    if (!listener)
        return;
    // The bytes up to the first NUL, which is not sent.
    const size_t length = strnlen(text.GetData(), text.GetSizeInBytes());
    listener->SendCommand(connection, reinterpret_cast<const VU_UINT8*>(text.GetData()), length);
}

void CVUSocketServerPriv::SendResponse(void* connection, std::vector<VU_UINT8> bytes)
{
    std::shared_ptr<CVUSocketServerDelegate> listener = CVUSocketServerDelegate::GetShared();
    if (listener)
        listener->SendCommand(connection, bytes.data(), bytes.size());
}

void CVUSocketServerPriv::OnServerStarted()
{
    m_bStarted = true;
}

void CVUSocketServerPriv::OnStoppedWithError()
{
    m_bStarted = false;
}

void CVUSocketServerPriv::RequestReceived(void* connection, const CVUString& command)
{
    (*m_pPub)(connection, command);
}
