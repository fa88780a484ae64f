// The socket server's listener on Linux: non-blocking POSIX sockets served by the
// main thread's poll loop.

#include "network/VuSocketServerPriv.h"

#include "network/VuSocketStreamPair.h"
#include "network/VuNetworkRequire.h"
#include "platform/VuHostSettings.h"
#include "platform/VuPollLoop.h"
#include "platform/VuSystemLog.h"

#include <errno.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace
{
const char* const LOG_TAG = "CVUSocketServerDelegate";

// The process's one listener.
std::shared_ptr<CVUSocketServerDelegate> s_pServer;

int g_ipv6SocketErrorForTesting = 0;
int g_ipv6BindErrorForTesting = 0;
int g_acceptErrorForTesting = 0;

// How many times a start looks for another port when the IPv6 side of the
// chosen one is taken.
const int MAX_LISTEN_RETRIES = 15;

}  // namespace

bool VuSocketServerListenAddress(int family, bool bindAll, VU_UINT16 port, sockaddr_storage* address,
                                 socklen_t* length)
{
    // Fields not set below, such as the IPv6 flow label and scope, must be zero for bind. For an
    // unknown family the address is left zeroed and the length untouched.
    memset(address, 0, sizeof(*address));
    if (family == AF_INET)
    {
        sockaddr_in* in = reinterpret_cast<sockaddr_in*>(address);
        in->sin_family = AF_INET;
        in->sin_port = htons(port);
        in->sin_addr.s_addr = htonl(bindAll ? INADDR_ANY : INADDR_LOOPBACK);
        *length = sizeof(sockaddr_in);
        return true;
    }
    if (family == AF_INET6)
    {
        sockaddr_in6* in6 = reinterpret_cast<sockaddr_in6*>(address);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(port);
        in6->sin6_addr = bindAll ? in6addr_any : in6addr_loopback;
        *length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

std::shared_ptr<CVUSocketServerDelegate> CVUSocketServerDelegate::GetShared()
{
    return s_pServer;
}

void CVUSocketServerDelegate::SetShared(const std::shared_ptr<CVUSocketServerDelegate>& listener)
{
    // The slot lets go of the old listener only once it holds the new one: the
    // old one's release stops it.
    std::shared_ptr<CVUSocketServerDelegate> previous = s_pServer;
    s_pServer = listener;
}

void CVUSocketServerDelegate::SetIPv6FailuresForTesting(int socketError, int bindError)
{
    g_ipv6SocketErrorForTesting = socketError;
    g_ipv6BindErrorForTesting = bindError;
}

void CVUSocketServerDelegate::SetAcceptFailureForTesting(int error)
{
    g_acceptErrorForTesting = error;
}

CVUSocketServerDelegate::CVUSocketServerDelegate(const CVUString& domain, const CVUString& type,
                                                 const CVUString& name, VU_UINT64 preferredPort)
    : m_domain(domain), m_type(type), m_name(name), m_preferredPort(preferredPort)
{
    // Three empty strings, as the private part passes, meet this condition; a name without a type
    // stops the process.
    VU_REQUIRE(type.IsNotEmpty() || (domain.IsEmpty() && name.IsEmpty()),
               "a service domain or name needs a service type");
    // BindSocket narrows the port to 16 bits and relies on this limit: 65535 passes, while 65536
    // would turn into 0 there and ask for any free port.
    VU_REQUIRE(preferredPort < 65536, "the port is below 65536");
    // AddListeningSocket registers sockets with the poll loop only while this mode is in the set.
    m_runLoopModes.insert(kCVUDefaultRunLoopMode);
}

CVUSocketServerDelegate::~CVUSocketServerDelegate()
{
    // Stop does nothing when the listener was never started or is already stopped, and the check
    // below holds in those cases too.
    Stop();
    VU_REQUIRE(m_listeningSockets.empty(), "no listening socket is left");
}

std::vector<std::shared_ptr<CVUCommandConnection> > CVUSocketServerDelegate::GetConnections() const
{
    // The copies share ownership, so a caller can walk the list while connections leave the set.
    std::vector<std::shared_ptr<CVUCommandConnection> > connections;
    for (const auto& entry : m_connections)
        connections.push_back(entry.second);
    return connections;
}

void CVUSocketServerDelegate::LogWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VuSystemLogV(format, arguments);
    va_end(arguments);
}

int CVUSocketServerDelegate::SetOption(int option, int level, int fd)
{
    const int on = 1;
    return ::setsockopt(fd, level, option, &on, sizeof(on)) == 0 ? 0 : errno;
}

int CVUSocketServerDelegate::BindSocket(int fd, VU_UINT64 port, int family)
{
    // Reusing the address lets a restart bind a fixed port while old connections on it are still
    // in TIME_WAIT. With port 0 the system picks a free port and the option is not needed. The
    // IPv6 socket is bound to the port IPv4 received, so it gets the option even when the
    // requested port was 0.
    if (port != 0)
    {
        const int error = SetOption(SO_REUSEADDR, SOL_SOCKET, fd);
        if (error != 0)
            return error;
    }
    if (family == AF_INET6 && g_ipv6BindErrorForTesting != 0)
        return g_ipv6BindErrorForTesting;
    sockaddr_storage address;
    socklen_t length = 0;
    if (!VuSocketServerListenAddress(family, m_bBindAll, static_cast<VU_UINT16>(port), &address, &length))
        return EAFNOSUPPORT;
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 ? 0 : errno;
}

int CVUSocketServerDelegate::BoundPort(VU_UINT64* port, int fd)
{
    // After a bind to port 0 only the system knows the chosen port, so it is asked for here. The
    // storage is large enough for either family, and the port is written only on success.
    sockaddr_storage address;
    socklen_t length = sizeof(address);
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return errno;
    if (address.ss_family == AF_INET)
        *port = ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
    else if (address.ss_family == AF_INET6)
        *port = ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    else
        return EAFNOSUPPORT;
    return 0;
}

int CVUSocketServerDelegate::ListenOnSocket(int fd)
{
    return ::listen(fd, 5) == 0 ? 0 : errno;
}

void CVUSocketServerDelegate::CloseSocket(int fd)
{
    if (fd != -1)
        ::close(fd);
}

void CVUSocketServerDelegate::AddListeningSocket(int fd)
{
    // Without the default mode the socket still goes into the list, so that Stop closes it, but
    // the poll loop does not serve it.
    if (m_runLoopModes.count(kCVUDefaultRunLoopMode) != 0)
    {
        // Stop takes the socket out of the loop, and the listener stops before it goes.
        const bool registered = CVUPollLoop::GetInstance().Register(
            fd, CVUPollLoop::VU_POLL_READ, [this](int socket, VU_UINT32) { ListeningSocketCallback(socket); });
        if (!registered)
        {
            CloseSocket(fd);
            return;
        }
    }
    m_listeningSockets.push_back(fd);
}

// Each pass makes new sockets, binds IPv4 first and then binds IPv6 to the port IPv4 received, so
// both families share one number. For example, with port 0 IPv4 may get 40001; if 40001 is taken
// on the IPv6 side, both sockets are closed and the next pass asks for another port. The retry
// count is shared by both reasons to retry, so there are at most 16 passes: the first and 15
// retries.
VU_UINT64 CVUSocketServerDelegate::ListenOnPort(CVUNetworkError* error)
{
    m_bBindAll = CVUHostSettings::GetInstance().GetAutomationBindAll();
    VU_UINT64 requestedPort = m_preferredPort;
    int retries = 0;
    for (;;)
    {
        int failure = 0;
        bool retry = false;
        VU_UINT64 boundPort = 0;
        int ipv4 = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (ipv4 < 0)
            failure = errno;
        int ipv6 = -1;
        if (failure == 0 && !m_bDisableIPv6)
        {
            // Setting errno and leaving the descriptor at -1 sends the test value through the same
            // check as a real failure, so EAFNOSUPPORT here also means IPv4 alone.
            if (g_ipv6SocketErrorForTesting != 0)
                errno = g_ipv6SocketErrorForTesting;
            else
                ipv6 = ::socket(AF_INET6, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            // A system without IPv6: IPv4 alone.
            if (ipv6 < 0 && errno != EAFNOSUPPORT)
                failure = errno;
        }
        if (failure == 0)
        {
            failure = BindSocket(ipv4, requestedPort, AF_INET);
            // Only a listener with a service type gives up a taken fixed port for one the system
            // picks; without a type, EADDRINUSE ends the start. The failure value stays set, so
            // the remaining steps are skipped and the sockets are closed before the next pass.
            if (failure == EADDRINUSE && requestedPort != 0 && m_type.IsNotEmpty() && retries < MAX_LISTEN_RETRIES)
            {
                requestedPort = 0;
                ++retries;
                retry = true;
            }
        }
        if (failure == 0)
            failure = ListenOnSocket(ipv4);
        if (failure == 0)
            failure = BoundPort(&boundPort, ipv4);
        if (failure == 0 && ipv6 >= 0)
        {
            // On Linux an IPv6 wildcard socket can also claim the IPv4 side of its port, which the
            // first socket already holds. The option must be set before the bind to keep the two
            // apart.
            failure = SetOption(IPV6_V6ONLY, IPPROTO_IPV6, ipv6);
            if (failure == 0)
            {
                failure = BindSocket(ipv6, boundPort, AF_INET6);
                if (failure == EADDRNOTAVAIL || failure == EAFNOSUPPORT)
                {
                    // No IPv6 (loopback) address on this host: IPv4 alone.
                    CloseSocket(ipv6);
                    // The descriptor is closed already; -1 keeps the listen, registration and
                    // cleanup steps below from using its number again.
                    ipv6 = -1;
                    failure = 0;
                }
                else if (failure == EADDRINUSE && requestedPort == 0 && retries < MAX_LISTEN_RETRIES)
                {
                    // This branch needs a requested port of 0, because another pass with a fixed
                    // port would only meet the same taken number.
                    ++retries;
                    retry = true;
                }
            }
            if (failure == 0 && ipv6 >= 0)
                failure = ListenOnSocket(ipv6);
        }
        if (failure == 0)
        {
            // Sockets are handed over only once both are bound and listening, so a failed pass
            // leaves nothing in the poll loop or the list. IPv4 goes first to keep the order
            // GetListeningSockets promises.
            AddListeningSocket(ipv4);
            if (ipv6 >= 0)
                AddListeningSocket(ipv6);
            return boundPort;
        }
        // Reached on failure and before a retry alike. Either descriptor may be -1 here, which
        // CloseSocket ignores.
        CloseSocket(ipv4);
        CloseSocket(ipv6);
        if (!retry)
        {
            *error = CVUNetworkError::FromErrno(failure);
            // A bound port is never 0, so 0 can stand for failure.
            return 0;
        }
    }
}

void CVUSocketServerDelegate::DidStart()
{
    LogWithFormat("did start on port %u", static_cast<unsigned int>(m_registeredPort));
    if (m_pPriv != nullptr)
        m_pPriv->OnServerStarted();
}

// Start calls this before a port is registered, so IsStarted stays false and Start may be called
// again.
void CVUSocketServerDelegate::DidStopWithError(const CVUNetworkError& error)
{
    LogWithFormat("did stop with error %s", error.GetDescription().GetData());
    if (m_pPriv != nullptr)
        m_pPriv->OnStoppedWithError();
}

void CVUSocketServerDelegate::Start()
{
    // Starting a running listener ends the process, so a caller must stop it first.
    VU_REQUIRE(!IsStarted(), "the socket server is not started");
    LogWithFormat("starting");
    CVUNetworkError error;
    const VU_UINT64 port = ListenOnPort(&error);
    if (port == 0)
    {
        VU_REQUIRE(error.IsSet(), "a failed listen has an error");
        DidStopWithError(error);
        return;
    }
    // A registered port other than 0 is what marks the listener as started. It is set before
    // DidStart, which logs it and reports to the private part.
    m_registeredPort = port;
    if (m_bBindAll)
        LogWithFormat("warning: listening on every interface: port %u is reachable from the network",
                      static_cast<unsigned int>(port));
    // Network-service registration is not published on this platform, so the
    // start is complete.
    DidStart();
}

// Undoes a start in an order that matters: connections are closed first, then resume timers are
// cancelled, then each socket leaves the loop before it is closed. The system may reuse a closed
// descriptor's number at once, so a timer or registration left behind could act on an unrelated
// file. Clearing the port comes last of the state changes and makes a second call do nothing.
void CVUSocketServerDelegate::Stop()
{
    if (!IsStarted())
        return;
    LogWithFormat("stopping");
    CloseAllConnections();
    m_registeredName.Clear();
    CVUPollLoop& loop = CVUPollLoop::GetInstance();
    for (const auto& timer : m_resumeTimers)
        loop.CancelTimer(timer.second);
    m_resumeTimers.clear();
    for (int fd : m_listeningSockets)
    {
        loop.Unregister(fd);
        CloseSocket(fd);
    }
    m_listeningSockets.clear();
    m_registeredPort = 0;
    LogWithFormat("did stop");
}

void CVUSocketServerDelegate::PauseListeningSocket(int fd)
{
    // Level-triggered polling would call back at once for the client still
    // waiting: the socket rests instead, and the client waits in the backlog.
    CVUPollLoop& loop = CVUPollLoop::GetInstance();
    // A socket already resting keeps its one timer, and no timer is made when the loop refuses the
    // change. Interest 0 leaves the socket registered but without read events.
    if (m_resumeTimers.count(fd) != 0 || !loop.SetInterest(fd, 0))
        return;
    // Stop cancels the timer.
    m_resumeTimers[fd] = loop.AddTimer(ACCEPT_PAUSE_MS, [this, fd]() {
        // The entry goes first, so that the next shortage can pause the socket again; an entry
        // left behind would make the check above return early.
        m_resumeTimers.erase(fd);
        CVUPollLoop::GetInstance().SetInterest(fd, CVUPollLoop::VU_POLL_READ);
    });
}

// Accepts until no client is waiting, so one callback can take several connections. This relies on
// the listening sockets being non-blocking: on a blocking one the last accept would hold up the
// whole poll loop.
void CVUSocketServerDelegate::ListeningSocketCallback(int fd)
{
    VU_REQUIRE(std::find(m_listeningSockets.begin(), m_listeningSockets.end(), fd) != m_listeningSockets.end(),
               "the callback's socket is a listening socket of this listener");
    for (;;)
    {
        int client = -1;
        if (g_acceptErrorForTesting != 0)
            errno = g_acceptErrorForTesting;
        else
            client = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client >= 0)
        {
            ConnectionAcceptedWithSocket(client);
            continue;
        }
        switch (errno)
        {
        case EINTR:
        case ECONNABORTED:
        case EPROTO:
        case EPERM:
            continue;  // that client is gone; the next may be waiting
        // Descriptors or memory have run out, which may pass once other connections close. Trying
        // again at once would spin, so the socket is paused for 100 ms.
        case EMFILE:
        case ENFILE:
        case ENOBUFS:
        case ENOMEM:
            PauseListeningSocket(fd);
            return;
        default:
            return;  // EAGAIN: nobody is waiting any more
        }
    }
}

// Ownership of the descriptor passes in two stages. Until the poll loop has taken the streams they
// do not own it, so a failure here leaves it open for ConnectionAcceptedWithSocket to close. After
// success the streams own it, and nobody else may close it.
std::shared_ptr<CVUCommandConnection> CVUSocketServerDelegate::ConnectionForSocket(int fd)
{
    std::shared_ptr<CVUSocketStreamPair> streams(new CVUSocketStreamPair(fd));
    std::shared_ptr<CVUCommandConnection> connection(new CVUCommandConnection(streams));
    // The delegate is set before opening, so that reports made from then on reach this listener.
    connection->SetDelegate(this);
    connection->Open();
    if (!streams->IsScheduled())
    {
        // The poll loop would never serve it.
        connection->Close();
        return nullptr;
    }
    // From now on closing the streams closes the socket.
    streams->SetShouldCloseNativeSocket(true);
    return connection;
}

void CVUSocketServerDelegate::ConnectionAcceptedWithSocket(int fd)
{
    std::shared_ptr<CVUCommandConnection> connection = ConnectionForSocket(fd);
    // The number goes up for each accepted socket, including one whose connection could not be set
    // up.
    ++m_connectionSequenceNumber;
    if (connection)
    {
        LogWithFormat("start connection %p", static_cast<void*>(connection.get()));
        // The connection's own address is the key. The same pointer goes out with each command as
        // the handle, so SendCommand can find the connection when the handle comes back with a
        // response.
        m_connections[connection.get()] = connection;
    }
    else
    {
        // The streams never took ownership on this path, so this is the descriptor's only close.
        CloseSocket(fd);
    }
}

void CVUSocketServerDelegate::CloseConnection(CVUCommandConnection* connection)
{
    VU_REQUIRE(connection != nullptr, "a command connection is closed");
    connection->Close();
}

// A connection not in the set is logged and otherwise ignored, so a repeated call is harmless.
// Despite its name, the flag decides whether the connection is closed here; callers that have
// closed it already pass false.
void CVUSocketServerDelegate::CloseConnectionNotify(CVUCommandConnection* connection, bool notify)
{
    LogWithFormat("close connection %p", static_cast<void*>(connection));
    std::map<const void*, std::shared_ptr<CVUCommandConnection> >::iterator it = m_connections.find(connection);
    if (it == m_connections.end())
        return;
    std::shared_ptr<CVUCommandConnection> keep = it->second;
    // The entry is removed before the close, so that if closing leads back here, the lookup finds
    // nothing and returns. The local reference keeps the connection alive meanwhile.
    m_connections.erase(it);
    if (notify)
        CloseConnection(connection);
    // The connection may be running the poll callback that got here: it goes when
    // the callback has returned.
    CVUPollLoop::GetInstance().AddTimer(0, [keep]() {});
}

void CVUSocketServerDelegate::CloseOneConnection(CVUCommandConnection* connection)
{
    CloseConnectionNotify(connection, false);
}

void CVUSocketServerDelegate::CloseAllConnections()
{
    // Each call erases the first entry, so the loop ends when the map is empty. Iterating over the
    // map instead would use an iterator that the erase has made invalid.
    while (!m_connections.empty())
        CloseConnectionNotify(m_connections.begin()->second.get(), true);
}

void CVUSocketServerDelegate::AddRunLoopMode(const CVUString& mode)
{
    VU_REQUIRE(mode.IsNotEmpty(), "a run-loop mode must be given");
    // The modes are read when a start adds its sockets, so a change while running could not affect
    // them.
    if (!IsStarted())
        m_runLoopModes.insert(mode);
}

void CVUSocketServerDelegate::RemoveRunLoopMode(const CVUString& mode)
{
    VU_REQUIRE(mode.IsNotEmpty(), "a run-loop mode must be given");
    if (!IsStarted())
        m_runLoopModes.erase(mode);
}

bool CVUSocketServerDelegate::SendCommand(void* handle, const VU_UINT8* bytes, size_t length)
{
    std::map<const void*, std::shared_ptr<CVUCommandConnection> >::iterator it = m_connections.find(handle);
    // A handle whose connection has left the set ends here without being dereferenced, so a late
    // response is simply dropped.
    if (it == m_connections.end())
        return false;
    // The copy keeps the connection alive for the whole send, even if it leaves the set meanwhile.
    std::shared_ptr<CVUCommandConnection> keep = it->second;
    keep->SendCommand(bytes, length);
    return true;
}

void CVUSocketServerDelegate::ConnectionWillCloseWithError(CVUCommandConnection* connection,
                                                           const CVUNetworkError* error)
{
    // The connection is closed here, so the removal that follows passes no second close.
    CloseConnection(connection);
    // A closed connection leaves the set at once, so that peers that come and go
    // cannot make the set grow.
    CloseOneConnection(connection);
}

size_t CVUSocketServerDelegate::ConnectionParseCommandData(CVUCommandConnection* connection,
                                                           const VU_UINT8* data, size_t length)
{
    VU_REQUIRE(length > 0, "a command has bytes");
    // Everything read is one command: its text ends at the first NUL byte.
    const void* nul = memchr(data, 0, length);
    // For example, the eight bytes of "stop", a NUL and "xyz" give a text length of 4 and the
    // command "stop". Without a NUL the whole read is the text, and a leading NUL gives an empty
    // command that is still passed on.
    const size_t textLength = nul != nullptr ? static_cast<const VU_UINT8*>(nul) - data : length;
    const CVUString command(reinterpret_cast<const char*>(data), static_cast<VU_UINT32>(textLength));
    // A listener detached from its socket server drops the command but still counts its bytes as
    // used.
    if (m_pPriv != nullptr)
        m_pPriv->RequestReceived(connection, command);
    // The full length is returned even when the text ended earlier, so in the example all eight
    // bytes are used up and "xyz" does not start another command.
    return length;
}
