#ifndef NETWORKTESTSUPPORT_H
#define NETWORKTESTSUPPORT_H

// Loopback clients and a command recorder for the socket server's tests. The
// server runs on the process's poll loop, pumped here by hand; clients are plain
// non-blocking sockets on 127.0.0.1 or ::1.

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "network/VuSocketServer.h"
#include "network/VuSocketServerPriv.h"
#include "platform/VuPollLoop.h"
#include "signal/VuSignalHandler.h"

namespace nettest
{
// Runs poll passes until the condition holds or the time-out has passed.
inline bool Pump(const std::function<bool()>& condition, int timeoutMs = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        CVUPollLoop::GetInstance().RunOnce(2);
    }
    return true;
}

// A few passes, for what should have happened by then.
inline void PumpFor(int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end)
        CVUPollLoop::GetInstance().RunOnce(2);
}

inline std::shared_ptr<CVUSocketServerDelegate> Listener()
{
    return CVUSocketServerDelegate::GetShared();
}

inline VU_UINT16 ServerPort()
{
    return Listener() ? static_cast<VU_UINT16>(Listener()->GetRegisteredPort()) : 0;
}

// A connected, non-blocking client socket on the loopback address of the family,
// or -1. The receive buffer is set before connecting when asked for.
inline int Connect(VU_UINT16 port, int family = AF_INET, int receiveBuffer = 0)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof(receiveBuffer));
    int result;
    if (family == AF_INET6)
    {
        sockaddr_in6 address = {};
        address.sin6_family = AF_INET6;
        address.sin6_port = htons(port);
        address.sin6_addr = in6addr_loopback;
        result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    else
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    }
    if (result != 0)
    {
        ::close(fd);
        return -1;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Sends everything, pumping the loop while the socket is full.
inline bool SendAll(int fd, const std::string& bytes, int timeoutMs = 10000)
{
    size_t sent = 0;
    return Pump(
        [&]() {
            while (sent < bytes.size())
            {
                const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
                if (n < 0)
                    return errno != EAGAIN;  // a failure ends the wait (and shows as a short send)
                sent += static_cast<size_t>(n);
            }
            return true;
        },
        timeoutMs) &&
           sent == bytes.size();
}

// Reads what the socket has now into the text: true when the connection has
// ended (EOF or reset), false when more may come.
inline bool Drain(int fd, std::string& text)
{
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n > 0)
        {
            text.append(buffer, static_cast<size_t>(n));
            continue;
        }
        return n == 0 || errno != EAGAIN;
    }
}

// What the client has received until its text ends with the marker (or the
// time-out has passed, or the connection ended).
inline std::string ReadUntil(int fd, const std::string& marker, int timeoutMs = 10000)
{
    std::string text;
    Pump(
        [&]() {
            return Drain(fd, text) ||
                   (text.size() >= marker.size() &&
                    text.compare(text.size() - marker.size(), marker.size(), marker) == 0);
        },
        timeoutMs);
    return text;
}

// Reads until the connection ends (EOF or reset): true when it did in time. What
// arrived meanwhile is added to *received when given.
inline bool WaitForEnd(int fd, std::string* received = nullptr, int timeoutMs = 30000)
{
    std::string text;
    const bool ended = Pump([&]() { return Drain(fd, text); }, timeoutMs);
    if (received != nullptr)
        received->append(text);
    return ended;
}

inline int OpenDescriptorCount()
{
    int count = 0;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr)
        return -1;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(dir);
    return count - 1;  // the listing's own descriptor
}

// Records every command of the socket server and answers with what the reply
// function gives (nothing when it gives an empty text or there is none).
class Recorder : public CVUSignalHandler
{
public:
    struct Command
    {
        void* handle;
        std::string text;
    };

    explicit Recorder(CVUSocketServer& server) : m_server(server)
    {
        server.Connect(*this, &Recorder::OnCommand);
    }

    void OnCommand(void* handle, const CVUString& text)
    {
        m_commands.push_back(Command{handle, text.ToStdString()});
        if (m_reply)
        {
            const std::string reply = m_reply(handle, text.ToStdString());
            if (!reply.empty())
                m_server.SendResponse(handle, std::vector<VU_UINT8>(reply.begin(), reply.end()));
        }
    }

    std::vector<Command> m_commands;
    std::function<std::string(void*, const std::string&)> m_reply;

private:
    CVUSocketServer& m_server;
};

// Whether the host has an IPv6 loopback address to connect to.
inline bool HostHasIPv6Loopback()
{
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in6 address = {};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}
}  // namespace nettest

#endif
