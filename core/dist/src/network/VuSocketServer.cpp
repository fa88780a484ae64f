/*
 * Forwards the calls of the public socket server to the private part it owns, which is made with
 * the server and deleted with it. A response given as a byte vector is moved along, not copied.
 */
#include "network/VuSocketServer.h"

#include "network/VuSocketServerPriv.h"

#include <utility>

CVUSocketServer::CVUSocketServer(unsigned short port) : m_pPriv(new CVUSocketServerPriv(this, port))
{
}

CVUSocketServer::~CVUSocketServer()
{
    delete m_pPriv;
}

bool CVUSocketServer::IsInitialized() const
{
    return m_pPriv->IsInitialized();
}

bool CVUSocketServer::Start()
{
    return m_pPriv->Start();
}

void CVUSocketServer::Stop()
{
    m_pPriv->Stop();
}

void CVUSocketServer::SendResponse(void* connection, const CVUString& text)
{
    m_pPriv->SendResponse(connection, text);
}

void CVUSocketServer::SendResponse(void* connection, std::vector<VU_UINT8> bytes)
{
    m_pPriv->SendResponse(connection, std::move(bytes));
}
