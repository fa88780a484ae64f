#ifndef VUSOCKETSERVER_H
#define VUSOCKETSERVER_H

#include "signal/VuSignal.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

#include <vector>

class CVUSocketServerPriv;

// The engine's TCP command endpoint. It listens on one port on IPv4 and IPv6
// (the loopback addresses unless the host settings ask for every interface),
// accepts any number of clients and emits itself once for every chunk a client's
// connection reads (at most 16384 bytes), with a handle of that connection and the
// chunk as UTF-8 text up to its first NUL byte. Replies go back through
// SendResponse with the handle, to that connection only. It knows nothing of what
// the commands mean.
//
// Everything runs on the main thread from the poll loop's passes; a handle is
// meant to be used while its command is being emitted (a reply given a handle of
// a connection that has closed since does nothing). There is one socket server
// per process.
class CVUSocketServer : public CVUSignal<void*, const CVUString&>
{
public:
    // Makes the listener for the port (0 lets the system choose); nothing listens
    // yet.
    explicit CVUSocketServer(unsigned short port);
    // Stops and releases the listener.
    ~CVUSocketServer();

    // Whether the process's listener exists.
    bool IsInitialized() const;
    // Starts listening; true when the server is listening when it returns. The
    // server must not be started.
    bool Start();
    // Closes every connection and the listening sockets; does nothing when the
    // server is not started.
    void Stop();

    // Sends the text's UTF-8 bytes up to its first NUL byte.
    void SendResponse(void* connection, const CVUString& text);
    // Sends the bytes as they are.
    void SendResponse(void* connection, std::vector<VU_UINT8> bytes);

private:
    CVUSocketServer(const CVUSocketServer&) = delete;
    CVUSocketServer& operator=(const CVUSocketServer&) = delete;

    CVUSocketServerPriv* m_pPriv;
};

#endif
