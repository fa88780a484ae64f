#ifndef VUSOCKETSERVERPRIV_H
#define VUSOCKETSERVERPRIV_H

#include "network/VuCommandConnection.h"
#include "network/VuNetworkError.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

#include <sys/socket.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

class CVUSocketServer;
class CVUSocketServerDelegate;

// Passes calls and reports between the socket server and its listener.
class CVUSocketServerPriv
{
public:
    // Makes a listener for the port and puts it into the process's slot.
    CVUSocketServerPriv(CVUSocketServer* pub, unsigned short port);
    // Stops the listener and empties the slot.
    ~CVUSocketServerPriv();

    bool IsInitialized() const;
    bool Start();
    void Stop();
    void SendResponse(void* connection, const CVUString& text);
    void SendResponse(void* connection, std::vector<VU_UINT8> bytes);

    // The listener's reports.
    void OnServerStarted();
    void OnStoppedWithError();
    // Emits the socket server with the connection's handle and the command text.
    void RequestReceived(void* connection, const CVUString& command);

    CVUSocketServer* m_pPub;
    bool m_bStarted;

private:
    CVUSocketServerPriv(const CVUSocketServerPriv&) = delete;
    CVUSocketServerPriv& operator=(const CVUSocketServerPriv&) = delete;
};

// The listener: owns the listening sockets and the set of accepted connections,
// and is the delegate of every connection. Its listening sockets are served by the
// poll loop; an accepted socket becomes a CVUCommandConnection whose bytes reach
// the private part as one command per read.
class CVUSocketServerDelegate : public CVUCommandConnectionDelegate
{
public:
    // The process's listener slot.
    static std::shared_ptr<CVUSocketServerDelegate> GetShared();
    static void SetShared(const std::shared_ptr<CVUSocketServerDelegate>& listener);

    // A listener for the port (below 65536; 0 asks for any free port). Domain,
    // type and name name a network-service registration, which this platform does
    // not publish; a type may only be given with them.
    CVUSocketServerDelegate(const CVUString& domain, const CVUString& type, const CVUString& name,
                            VU_UINT64 preferredPort);
    // Stops; no listening socket is left.
    virtual ~CVUSocketServerDelegate();

    bool GetDisableIPv6() const { return m_bDisableIPv6; }
    void SetDisableIPv6(bool disable) { m_bDisableIPv6 = disable; }
    const CVUString& GetDomain() const { return m_domain; }
    const CVUString& GetType() const { return m_type; }
    const CVUString& GetName() const { return m_name; }
    VU_UINT64 GetPreferredPort() const { return m_preferredPort; }
    VU_UINT64 GetConnectionSequenceNumber() const { return m_connectionSequenceNumber; }
    void SetConnectionSequenceNumber(VU_UINT64 number) { m_connectionSequenceNumber = number; }
    VU_UINT64 GetRegisteredPort() const { return m_registeredPort; }
    const CVUString& GetRegisteredName() const { return m_registeredName; }
    bool IsStarted() const { return m_registeredPort != 0; }
    std::vector<std::shared_ptr<CVUCommandConnection> > GetConnections() const;
    size_t GetConnectionCount() const { return m_connections.size(); }
    std::set<CVUString> GetRunLoopModes() const { return m_runLoopModes; }
    // The listening sockets while started, the IPv4 one first.
    const std::vector<int>& GetListeningSockets() const { return m_listeningSockets; }
    CVUSocketServerPriv* GetPriv() const { return m_pPriv; }
    void SetPriv(CVUSocketServerPriv* priv) { m_pPriv = priv; }

    // One line in the system log.
    void LogWithFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Socket steps; each returns 0 or the errno value of the failing call.
    static int SetOption(int option, int level, int fd);
    int BindSocket(int fd, VU_UINT64 port, int family);
    static int BoundPort(VU_UINT64* port, int fd);
    static int ListenOnSocket(int fd);
    static void CloseSocket(int fd);
    // Serves a listening socket from the poll loop.
    void AddListeningSocket(int fd);
    // Makes, binds and listens on the sockets: the bound port, or 0 and the error.
    VU_UINT64 ListenOnPort(CVUNetworkError* error);

    void DidStart();
    void DidStopWithError(const CVUNetworkError& error);
    void Start();
    void Stop();

    // A connection on an accepted socket, opened, or null.
    std::shared_ptr<CVUCommandConnection> ConnectionForSocket(int fd);
    // Counts the socket and adds its connection to the set, or closes the socket.
    void ConnectionAcceptedWithSocket(int fd);
    // Closes one connection.
    void CloseConnection(CVUCommandConnection* connection);
    // Removes a connection from the set (released once the running poll callback
    // has returned) and, with notify, closes it.
    void CloseConnectionNotify(CVUCommandConnection* connection, bool notify);
    void CloseOneConnection(CVUCommandConnection* connection);
    void CloseAllConnections();

    // Change the mode set; ignored while started.
    void AddRunLoopMode(const CVUString& mode);
    void RemoveRunLoopMode(const CVUString& mode);

    // Queues bytes on the connection the handle names; false (and nothing sent)
    // when no connection in the set has that handle.
    bool SendCommand(void* handle, const VU_UINT8* bytes, size_t length);

    // The accept callback of a listening socket.
    void ListeningSocketCallback(int fd);

    virtual void ConnectionWillCloseWithError(CVUCommandConnection* connection,
                                              const CVUNetworkError* error) override;
    virtual size_t ConnectionParseCommandData(CVUCommandConnection* connection, const VU_UINT8* data,
                                              size_t length) override;

    // How long a listening socket rests when no descriptor is left for a client.
    static const VU_UINT32 ACCEPT_PAUSE_MS = 100;

    // Test seams: errno values that making the IPv6 socket, or binding it, fails
    // with instead of calling the system (0: call it).
    static void SetIPv6FailuresForTesting(int socketError, int bindError);
    // Test seam: an errno value that every accept fails with (0: accept).
    static void SetAcceptFailureForTesting(int error);

private:
    CVUSocketServerDelegate(const CVUSocketServerDelegate&) = delete;
    CVUSocketServerDelegate& operator=(const CVUSocketServerDelegate&) = delete;

    void PauseListeningSocket(int fd);

    bool m_bDisableIPv6 = false;
    CVUString m_domain;
    CVUString m_type;
    CVUString m_name;
    VU_UINT64 m_preferredPort;
    VU_UINT64 m_connectionSequenceNumber = 0;
    VU_UINT64 m_registeredPort = 0;
    CVUString m_registeredName;
    // Keyed by handle: handles are looked up as values, never dereferenced.
    std::map<const void*, std::shared_ptr<CVUCommandConnection> > m_connections;
    std::set<CVUString> m_runLoopModes;
    std::vector<int> m_listeningSockets;
    // Timers that give paused listening sockets their interest back.
    std::map<int, VU_UINT64> m_resumeTimers;
    bool m_bBindAll = false;
    CVUSocketServerPriv* m_pPriv = nullptr;
};

// The address a listening socket of the family binds: the loopback address, or
// with bindAll the wildcard address; false for a family other than AF_INET and
// AF_INET6.
bool VuSocketServerListenAddress(int family, bool bindAll, VU_UINT16 port, sockaddr_storage* address,
                                 socklen_t* length);

#endif
