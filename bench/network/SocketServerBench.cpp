// The socket server on the poll loop against plain loopback sockets: the round trip
// of a small command, a 2 MiB reply, and a hundred clients served one command each.
// Client and server share the one thread, as the frame loop and a test driver on
// the same machine would share the processor.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../../tests/network/NetworkTestSupport.h"

using namespace nettest;

namespace
{
const std::string MARKER = "vuroend";
const std::string SMALL_REPLY = "{\"status\":0,\"value\":\"ok\"}" + MARKER;
const size_t LARGE_REPLY = 2097152;

// The server's connection lines would drown the figures: standard error goes to
// /dev/null while a server exists.
class QuietStderr
{
public:
    QuietStderr() : m_saved(dup(STDERR_FILENO))
    {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    ~QuietStderr()
    {
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }

private:
    int m_saved;
};

// The command handler the automation server would be: replies at once, the
// large reply from bytes it keeps.
class Handler : public CVUSignalHandler
{
public:
    explicit Handler(CVUSocketServer& server)
        : m_server(server), m_small(SMALL_REPLY.begin(), SMALL_REPLY.end()), m_large(LARGE_REPLY, 'x')
    {
        std::copy(MARKER.begin(), MARKER.end(), m_large.end() - MARKER.size());
        server.Connect(*this, &Handler::OnCommand);
    }
    void OnCommand(void* handle, const CVUString& command)
    {
        m_server.SendResponse(handle, command == "big" ? m_large : m_small);
    }

private:
    CVUSocketServer& m_server;
    const std::vector<VU_UINT8> m_small;
    std::vector<VU_UINT8> m_large;
};

class Server
{
public:
    Server() : m_server(0), m_handler(m_server) { m_server.Start(); }

private:
    QuietStderr m_quiet;
    CVUSocketServer m_server;
    Handler m_handler;
};

// Blocks (spinning on a non-blocking socket) until at least the count has arrived.
void ReceiveAtLeast(int fd, size_t count, char* buffer, size_t size)
{
    size_t received = 0;
    while (received < count)
    {
        const ssize_t n = ::recv(fd, buffer, size, 0);
        if (n > 0)
            received += static_cast<size_t>(n);
    }
}

// A connected pair of plain loopback sockets (client, server end).
std::pair<int, int> PlainPair()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener, 1);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int client = Connect(ntohs(address.sin_port));
    const int server = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    close(listener);
    return std::make_pair(client, server);
}

void BM_RoundTripThroughTheServer(benchmark::State& state)
{
    Server server;
    const int client = Connect(ServerPort());
    Pump([]() { return Listener()->GetConnectionCount() == 1; });
    const std::string command = "{\"name\":\"gettext\",\"args\":[\"1\"]}";
    for (auto _ : state)
    {
        ::send(client, command.data(), command.size(), MSG_NOSIGNAL);
        size_t received = 0;
        char buffer[256];
        while (received < SMALL_REPLY.size())
        {
            // The frame loop's wait: it ends as soon as a socket has work.
            CVUPollLoop::GetInstance().RunOnce(16);
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            if (n > 0)
                received += static_cast<size_t>(n);
        }
    }
    close(client);
}
BENCHMARK(BM_RoundTripThroughTheServer)->Unit(benchmark::kMicrosecond);

void BM_RoundTripBareEcho(benchmark::State& state)
{
    const std::pair<int, int> pair = PlainPair();
    const std::string command = "{\"name\":\"gettext\",\"args\":[\"1\"]}";
    char buffer[256];
    for (auto _ : state)
    {
        ::send(pair.first, command.data(), command.size(), MSG_NOSIGNAL);
        ReceiveAtLeast(pair.second, command.size(), buffer, sizeof(buffer));
        ::send(pair.second, SMALL_REPLY.data(), SMALL_REPLY.size(), MSG_NOSIGNAL);
        ReceiveAtLeast(pair.first, SMALL_REPLY.size(), buffer, sizeof(buffer));
    }
    close(pair.first);
    close(pair.second);
}
BENCHMARK(BM_RoundTripBareEcho)->Unit(benchmark::kMicrosecond);

void BM_LargeReplyThroughTheServer(benchmark::State& state)
{
    Server server;
    const int client = Connect(ServerPort());
    Pump([]() { return Listener()->GetConnectionCount() == 1; });
    std::vector<char> buffer(1 << 18);
    for (auto _ : state)
    {
        ::send(client, "big", 3, MSG_NOSIGNAL);
        size_t received = 0;
        while (received < LARGE_REPLY)
        {
            CVUPollLoop::GetInstance().RunOnce(16);
            ssize_t n;
            while ((n = ::recv(client, buffer.data(), buffer.size(), 0)) > 0)
                received += static_cast<size_t>(n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LARGE_REPLY);
    close(client);
}
BENCHMARK(BM_LargeReplyThroughTheServer)->Unit(benchmark::kMillisecond);

void BM_LargeReplyPlainSendLoop(benchmark::State& state)
{
    const std::pair<int, int> pair = PlainPair();
    const std::string reply(LARGE_REPLY, 'x');
    std::vector<char> buffer(1 << 18);
    fcntl(pair.first, F_SETFL, fcntl(pair.first, F_GETFL) | O_NONBLOCK);
    for (auto _ : state)
    {
        size_t sent = 0;
        size_t received = 0;
        while (received < LARGE_REPLY)
        {
            if (sent < reply.size())
            {
                const ssize_t n = ::send(pair.second, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n > 0)
                    sent += static_cast<size_t>(n);
            }
            ssize_t n;
            while ((n = ::recv(pair.first, buffer.data(), buffer.size(), 0)) > 0)
                received += static_cast<size_t>(n);
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * LARGE_REPLY);
    close(pair.first);
    close(pair.second);
}
BENCHMARK(BM_LargeReplyPlainSendLoop)->Unit(benchmark::kMillisecond);

// A hundred clients connect (a few at a time: the backlog is 5), send one command
// each and read its reply, then leave.
void BM_HundredClientsOneCommandEach(benchmark::State& state)
{
    Server server;
    const std::string command = "{\"name\":\"getsrc\"}";
    std::vector<int> clients;
    for (auto _ : state)
    {
        clients.clear();
        for (int i = 0; i < 100; ++i)
        {
            const VU_UINT64 accepted = Listener()->GetConnectionSequenceNumber();
            clients.push_back(Connect(ServerPort()));
            if (i % 4 == 3)
                Pump([&]() { return Listener()->GetConnectionSequenceNumber() >= accepted + 1; });
        }
        Pump([]() { return Listener()->GetConnectionCount() == 100; });
        for (int fd : clients)
            ::send(fd, command.data(), command.size(), MSG_NOSIGNAL);
        for (int fd : clients)
            ReadUntil(fd, MARKER);
        for (int fd : clients)
            close(fd);
        Pump([]() { return Listener()->GetConnectionCount() == 0; });
    }
}
BENCHMARK(BM_HundredClientsOneCommandEach)->Unit(benchmark::kMillisecond);
}  // namespace
