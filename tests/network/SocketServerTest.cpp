/*
 * Exercises the socket server through real loopback clients that live in the same process. Nothing
 * is accepted, read or answered until a test runs the poll loop, so a test can put bytes in place
 * before the server sees them and then pump until an expected state is reached. A command goes
 * from the client's socket through a connection to the Recorder, whose m_reply builds the answer
 * that is sent back to the same handle. The state behind Listener() and the failure hooks are
 * shared by the process, so the fixture keeps one server at a time and resets the hooks after each
 * test.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "NetworkTestSupport.h"
#include "network/VuSocketStreamPair.h"
#include "platform/VuHostSettings.h"
#include "support/VuTestStderrCapture.h"
#include "support/VuTestSystemLog.h"

using namespace nettest;

namespace
{
// The reply functions add this themselves; ReadUntil uses it to see that a reply has arrived
// whole.
const std::string MARKER = "vuroend";

// 251 does not divide the usual buffer sizes, so a lost or repeated block shifts the pattern and
// shows in a comparison: the byte at 4096 is 80, not 0.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// The handle is only compared as an address, never followed, so a stale one gives null. The shared
// pointer returned keeps a connection readable after the server has dropped it.
std::shared_ptr<CVUCommandConnection> ConnectionOf(void* handle)
{
    for (const std::shared_ptr<CVUCommandConnection>& connection : Listener()->GetConnections())
    {
        if (connection.get() == handle)
            return connection;
    }
    return nullptr;
}

class SocketServer : public ::testing::Test
{
protected:
    void SetUp() override { CVUHostSettings::GetInstance().Reset(); }

    void TearDown() override
    {
        for (int fd : m_clients)
            close(fd);
        // The recorder refers to the server, so it goes first. Both go before the loop is pumped
        // again, because a reply function may hold references to locals of a test body that has
        // already ended.
        m_recorder.reset();
        m_server.reset();
        // The hooks are static and would otherwise make the next test's server fail.
        CVUSocketServerDelegate::SetIPv6FailuresForTesting(0, 0);
        CVUSocketServerDelegate::SetAcceptFailureForTesting(0);
        PumpFor(5);  // releases what the server let go of
    }

    // Destroys the old pair before making the new one. The recorder is new as well, so a reply
    // function has to be set after this call, not before.
    CVUSocketServer& MakeServer(unsigned short port = 0)
    {
        m_recorder.reset();
        m_server.reset();
        m_server.reset(new CVUSocketServer(port));
        m_recorder.reset(new Recorder(*m_server));
        return *m_server;
    }

    // A started server on a free port.
    CVUSocketServer& StartServer()
    {
        CVUSocketServer& server = MakeServer(0);
        EXPECT_TRUE(server.Start());
        return server;
    }

    // A client the server has accepted.
    int Client(int family = AF_INET, int receiveBuffer = 0)
    {
        // Taken before connecting. The kernel completes a connect before the server accepts it, so
        // only a growing sequence number shows that the server has this client.
        const VU_UINT64 accepted = Listener()->GetConnectionSequenceNumber();
        const int fd = Connect(ServerPort(), family, receiveBuffer);
        EXPECT_GE(fd, 0);
        if (fd >= 0)
        {
            // TearDown closes what is listed here. A test that closes a client itself must take it
            // off the list, or the same number is closed twice and may by then belong to another
            // file.
            m_clients.push_back(fd);
            EXPECT_TRUE(Pump([&]() { return Listener()->GetConnectionSequenceNumber() > accepted; }));
        }
        return fd;
    }

    void EchoWithMarker()
    {
        m_recorder->m_reply = [](void*, const std::string& text) { return "re:" + text + MARKER; };
    }

    std::unique_ptr<CVUSocketServer> m_server;
    std::unique_ptr<Recorder> m_recorder;
    std::vector<int> m_clients;
};
}  // namespace

TEST_F(SocketServer, StartsOnAFreePortOnTheLoopbackAddresses)
{
    CVUTestStderrCapture capture;
    CVUSocketServer& server = StartServer();
    const std::vector<std::string> lines = VuTestSystemLogMessages(capture.Finish());
    const VU_UINT16 port = ServerPort();
    ASSERT_NE(0, port);
    EXPECT_TRUE(server.IsInitialized());
    EXPECT_EQ((std::vector<std::string>{"starting", "did start on port " + std::to_string(port)}), lines);

    // The IPv4 socket comes first and the IPv6 one, where there is one, second; the checks below
    // rely on that order.
    const std::vector<int>& sockets = Listener()->GetListeningSockets();
    ASSERT_GE(sockets.size(), 1u);
    sockaddr_storage address;
    socklen_t length = sizeof(address);
    ASSERT_EQ(0, getsockname(sockets[0], reinterpret_cast<sockaddr*>(&address), &length));
    const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(&address);
    EXPECT_EQ(AF_INET, in->sin_family);
    EXPECT_EQ(htonl(INADDR_LOOPBACK), in->sin_addr.s_addr);
    EXPECT_EQ(port, ntohs(in->sin_port));
    Client(AF_INET);

    if (!HostHasIPv6Loopback())
    {
        EXPECT_EQ(1u, sockets.size());
        return;
    }
    ASSERT_EQ(2u, sockets.size());
    length = sizeof(address);
    ASSERT_EQ(0, getsockname(sockets[1], reinterpret_cast<sockaddr*>(&address), &length));
    const sockaddr_in6* in6 = reinterpret_cast<const sockaddr_in6*>(&address);
    EXPECT_EQ(AF_INET6, in6->sin6_family);
    EXPECT_EQ(0, memcmp(&in6->sin6_addr, &in6addr_loopback, sizeof(in6addr_loopback)));
    EXPECT_EQ(port, ntohs(in6->sin6_port));
    int v6only = 0;
    length = sizeof(v6only);
    // With IPV6_V6ONLY set the IPv6 socket leaves the IPv4 side of the port alone, so the two
    // sockets can share one number.
    ASSERT_EQ(0, getsockopt(sockets[1], IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &length));
    EXPECT_EQ(1, v6only);
    Client(AF_INET6);
    EXPECT_EQ(2u, Listener()->GetConnectionCount());
}

TEST(SocketServerListenAddress, LoopbackUnlessEveryInterfaceIsAskedFor)
{
    struct Case
    {
        int family;
        bool bindAll;
        const char* address;
        // 16 and 28 are the sizes of sockaddr_in and sockaddr_in6, the lengths that bind expects
        // for each family.
        socklen_t length;
    } cases[] = {{AF_INET, false, "127.0.0.1", 16}, {AF_INET6, false, "::1", 28},
                 {AF_INET, true, "0.0.0.0", 16},    {AF_INET6, true, "::", 28}};
    for (const Case& c : cases)
    {
        sockaddr_storage address;
        socklen_t length = 0;
        ASSERT_TRUE(VuSocketServerListenAddress(c.family, c.bindAll, 4321, &address, &length));
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = c.family == AF_INET
                              ? static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(&address)->sin_addr)
                              : static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr);
        inet_ntop(c.family, raw, text, sizeof(text));
        EXPECT_STREQ(c.address, text);
        EXPECT_EQ(c.length, length);
        EXPECT_EQ(4321, ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port));  // same place in both
    }
    sockaddr_storage address;
    socklen_t length = 0;
    // A family other than the two internet ones is refused by the result.
    EXPECT_FALSE(VuSocketServerListenAddress(AF_UNIX, false, 1, &address, &length));
}

TEST_F(SocketServer, RepliesGoOnlyToTheConnectionOfTheirCommand)
{
    StartServer();
    EchoWithMarker();
    const int a = Client();
    const int b = Client();
    // Both commands are on their way before either reply is read, and the second round runs in the
    // opposite order, so a reply sent to the latest or the first connection would be noticed.
    ASSERT_TRUE(SendAll(a, "a1"));
    ASSERT_TRUE(SendAll(b, "b1"));
    EXPECT_EQ("re:a1" + MARKER, ReadUntil(a, MARKER));
    EXPECT_EQ("re:b1" + MARKER, ReadUntil(b, MARKER));
    ASSERT_TRUE(SendAll(b, "b2"));
    EXPECT_EQ("re:b2" + MARKER, ReadUntil(b, MARKER));
    ASSERT_TRUE(SendAll(a, "a2"));
    EXPECT_EQ("re:a2" + MARKER, ReadUntil(a, MARKER));

    const std::vector<Recorder::Command>& commands = m_recorder->m_commands;
    ASSERT_EQ(4u, commands.size());
    // Both commands of a client must carry the same handle: a handle stays valid for the life of
    // its connection and does not change from command to command.
    for (const Recorder::Command& command : commands)
        EXPECT_EQ(command.text[0] == 'a' ? commands[0].handle : commands[1].handle, command.handle);
    EXPECT_NE(commands[0].handle, commands[1].handle);
}

// Room to write is reported edge-wise: once the reply is out, a connected but
// quiet client never wakes the loop.
TEST_F(SocketServer, AQuietConnectionDoesNotWakeTheLoop)
{
    StartServer();
    EchoWithMarker();
    const int client = Client();
    ASSERT_TRUE(SendAll(client, "ping"));
    ASSERT_EQ("re:ping" + MARKER, ReadUntil(client, MARKER));
    PumpFor(20);  // the room after the write is reported once
    int callbacks = 0;
    const auto start = std::chrono::steady_clock::now();
    // Five passes that each wait their full 20 ms take about 100 ms; the bound of 90 leaves some
    // slack for rounding. A socket that kept reporting room would end the passes early and count
    // as callbacks.
    for (int pass = 0; pass < 5; ++pass)
        callbacks += CVUPollLoop::GetInstance().RunOnce(20);
    EXPECT_EQ(0, callbacks);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
}

// Whatever one read brings is one command: written before the server reads, each
// payload is read in chunks of at most 16384 bytes, up to its first NUL.
TEST_F(SocketServer, EveryReadIsOneCommand)
{
    StartServer();
    struct Case
    {
        std::string sent;
        std::vector<std::string> commands;
    } cases[] = {
        {"{\"name\":\"click\"}{\"name\":\"gettext\"}", {"{\"name\":\"click\"}{\"name\":\"gettext\"}"}},
        {std::string("a\0b", 3), {"a"}},
        {std::string(16384, 'x'), {std::string(16384, 'x')}},
        {std::string(20000, 'y'), {std::string(16384, 'y'), std::string(3616, 'y')}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sent.substr(0, 20));
        // One server serves all the cases, so the commands of the previous case have to go.
        m_recorder->m_commands.clear();
        const int client = Client();
        ASSERT_TRUE(SendAll(client, c.sent));
        // The wait counts bytes and not commands, so a payload split into more pieces than
        // expected still ends the wait and then fails the check of the count.
        size_t total = 0;
        for (const std::string& command : c.commands)
            total += command.size();
        Pump([&]() {
            size_t received = 0;
            for (const Recorder::Command& command : m_recorder->m_commands)
                received += command.text.size();
            return received >= total;
        });
        ASSERT_EQ(c.commands.size(), m_recorder->m_commands.size());
        for (size_t i = 0; i < c.commands.size(); ++i)
            EXPECT_EQ(c.commands[i], m_recorder->m_commands[i].text);
    }
}

TEST_F(SocketServer, ACommandWrittenInTwoPartsIsTwoCommands)
{
    StartServer();
    const int client = Client();
    ASSERT_TRUE(SendAll(client, "{\"name\":"));
    // Waiting for the first command before sending the rest forces two reads; sent back to back,
    // the two parts could arrive in one.
    ASSERT_TRUE(Pump([&]() { return m_recorder->m_commands.size() == 1; }));
    ASSERT_TRUE(SendAll(client, "\"click\"}"));
    ASSERT_TRUE(Pump([&]() { return m_recorder->m_commands.size() == 2; }));
    EXPECT_EQ("{\"name\":", m_recorder->m_commands[0].text);
    EXPECT_EQ("\"click\"}", m_recorder->m_commands[1].text);
}

// Text outside ASCII arrives and goes back byte for byte; bytes that are not UTF-8
// reach the command handler, whose text operations cope with them.
TEST_F(SocketServer, CommandTextIsTheBytesAsTheyCame)
{
    StartServer();
    // Length and lower case are computed inside the handler, so the string operations really meet
    // the bytes that came over the socket.
    m_recorder->m_reply = [](void*, const std::string& text) {
        const CVUString command(text);
        return text + "|" + std::to_string(command.GetLength()) + "|" + command.ToLower().ToStdString() + MARKER;
    };
    const int client = Client();
    // Holds sequences of two, three and four bytes, so lengths in bytes and in characters differ.
    const std::string utf8 = "{\"args\":[\"\xC3\x84\xE2\x82\xAC\xF0\x9F\x98\x80\"]}";
    ASSERT_TRUE(SendAll(client, utf8));
    const std::string reply = ReadUntil(client, MARKER);
    EXPECT_EQ(utf8 + "|" + std::to_string(CVUString(utf8).GetLength()) + "|" + CVUString(utf8).ToLower().ToStdString() +
                  MARKER,
              reply);
    EXPECT_EQ(0u, reply.find(utf8));

    // FF and FE never occur in UTF-8, C3 is followed by a character that cannot continue it, and
    // the last sequence stops one byte short. The test expects the bytes back unchanged but does
    // not fix what length or lower case they give.
    const std::string invalid = "\xFF\xFE\xC3(\xE2\x82";
    ASSERT_TRUE(SendAll(client, invalid));
    const std::string answer = ReadUntil(client, MARKER);
    EXPECT_EQ(0u, answer.find(invalid + "|"));
    ASSERT_EQ(2u, m_recorder->m_commands.size());
    EXPECT_EQ(invalid, m_recorder->m_commands[1].text);
}

// The output limit on one connection whose client reads nothing for a while:
// 2097152 bytes are taken and arrive whole over several writes; one byte more
// closes the connection (code 3) and sends nothing; a reply that fits alone but
// not behind the queued bytes closes it (code 1).
TEST_F(SocketServer, RepliesUpToTheOutputLimit)
{
    StartServer();
    const std::string full = Pattern(2097152);
    std::shared_ptr<CVUCommandConnection> last;
    // Runs before the recorder sends the reply, so the smaller send buffer is in force when the
    // first write happens.
    m_recorder->m_reply = [&](void* handle, const std::string& text) -> std::string {
        // Keeps the connection alive after it has closed, so that its error can still be read.
        last = ConnectionOf(handle);
        // A small send buffer: the socket takes only a part of a large reply at once.
        const int size = 8192;
        setsockopt(last->GetOutputStream()->GetDescriptor(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        if (text == "full" || text == "first" || text == "second")
            return full;
        if (text == "over")
            return full + "!";
        return "";
    };

    // The client's small receive buffer, together with the small send buffer, holds back most of
    // the reply until the client reads.
    const int whole = Client(AF_INET, 4096);
    ASSERT_TRUE(SendAll(whole, "full"));
    // The pointer is set before the reply is sent, but both happen within one poll pass and the
    // condition is tested between passes, so the reply has been handed over by the time this
    // returns.
    ASSERT_TRUE(Pump([&]() { return last != nullptr; }));
    EXPECT_TRUE(last->IsOpen());
    EXPECT_GT(last->GetOutputBufferLength(), 0u);  // more than one write is needed
    std::string received;
    Pump([&]() {
        // The pattern never contains the marker, so each call ends by its 1 ms time-out and
        // returns what has arrived so far.
        received += ReadUntil(whole, MARKER, 1);
        return received.size() >= full.size();
    }, 20000);
    // Compared inside EXPECT_TRUE so that a failure prints the size and not two megabytes of text.
    EXPECT_TRUE(received == full) << received.size();
    EXPECT_TRUE(last->IsOpen());

    // Emptied so that the next wait is for the next connection and is not satisfied by this one.
    last.reset();
    const int over = Client(AF_INET, 4096);
    ASSERT_TRUE(SendAll(over, "over"));
    ASSERT_TRUE(Pump([&]() { return last != nullptr; }));
    EXPECT_FALSE(last->IsOpen());
    EXPECT_EQ(CVUString(kCVUCommandConnectionErrorDomain), last->GetError().GetDomain());
    EXPECT_EQ(3, last->GetError().GetCode());
    received.clear();
    EXPECT_TRUE(WaitForEnd(over, &received));
    EXPECT_EQ(0u, received.size());

    last.reset();
    const int behind = Client(AF_INET, 4096);
    ASSERT_TRUE(SendAll(behind, "first"));
    ASSERT_TRUE(Pump([&]() { return last != nullptr; }));
    // The code 1 below needs bytes of the first reply still in the queue when the second one is
    // added.
    ASSERT_GT(last->GetOutputBufferLength(), 0u);
    ASSERT_TRUE(SendAll(behind, "second"));
    ASSERT_TRUE(Pump([&]() { return !last->IsOpen(); }));
    EXPECT_EQ(1, last->GetError().GetCode());
    EXPECT_EQ(CVUString("output buffer full"), last->GetError().GetDescription());
    received.clear();
    EXPECT_TRUE(WaitForEnd(behind, &received));
    // Part of the first reply may have left before the close; what was still queued is dropped, so
    // it never arrives whole.
    EXPECT_LT(received.size(), full.size());
    EXPECT_EQ(1u, Listener()->GetConnectionCount());  // only the first client is left
}

// A client that resets its connection while a large reply is still being written
// makes that connection fail its write; the process lives on and serves others.
TEST_F(SocketServer, APeerThatVanishesDoesNotStopTheServer)
{
    StartServer();
    std::shared_ptr<CVUCommandConnection> vanishing;
    m_recorder->m_reply = [&](void* handle, const std::string& text) -> std::string {
        if (text != "big")
            return "re:" + text + MARKER;
        vanishing = ConnectionOf(handle);
        const int size = 8192;
        setsockopt(vanishing->GetOutputStream()->GetDescriptor(), SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
        // 1048576 bytes are half the output limit, so the reply is accepted, yet far more than the
        // reduced socket buffers take in one write.
        return Pattern(1 << 20);
    };
    const int staying = Client();
    const int leaving = Client(AF_INET, 4096);
    ASSERT_TRUE(SendAll(leaving, "big"));
    ASSERT_TRUE(Pump([&]() { return vanishing != nullptr; }));
    ASSERT_TRUE(vanishing->IsOpen());
    // Lingering for zero seconds makes close send a reset instead of an orderly end, so the server
    // meets a failure and not a plain end of the input.
    const linger reset = {1, 0};
    setsockopt(leaving, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
    close(leaving);
    m_clients.erase(std::find(m_clients.begin(), m_clients.end(), leaving));
    ASSERT_TRUE(Pump([&]() { return !vanishing->IsOpen(); }));
    // Only the domain is checked, because a reset can surface as more than one errno value.
    EXPECT_EQ(CVUString(kCVUPOSIXErrorDomain), vanishing->GetError().GetDomain());

    ASSERT_TRUE(SendAll(staying, "still here"));
    EXPECT_EQ("re:still here" + MARKER, ReadUntil(staying, MARKER));
    EXPECT_EQ(1u, Listener()->GetConnectionCount());
}

TEST_F(SocketServer, AClientThatHalfClosesEndsItsConnectionWithoutError)
{
    StartServer();
    const int client = Client();
    std::weak_ptr<CVUCommandConnection> connection = Listener()->GetConnections()[0];
    // The server drops the connection when it closes; this reference is what allows its state to
    // be read afterwards.
    std::shared_ptr<CVUCommandConnection> kept = connection.lock();
    ASSERT_EQ(0, shutdown(client, SHUT_WR));
    ASSERT_TRUE(WaitForEnd(client));
    EXPECT_FALSE(kept->IsOpen());
    EXPECT_FALSE(kept->GetError().IsSet());
    EXPECT_EQ(0u, Listener()->GetConnectionCount());
    EXPECT_TRUE(m_recorder->m_commands.empty());
}

// Closed connections leave the set at once and are released after the poll
// callback that closed them; a reply to a handle of one does nothing.
TEST_F(SocketServer, ClosedConnectionsAreReleased)
{
    StartServer();
    const int client = Client();
    ASSERT_TRUE(SendAll(client, "hello"));
    ASSERT_TRUE(Pump([&]() { return m_recorder->m_commands.size() == 1; }));
    void* handle = m_recorder->m_commands[0].handle;
    // A weak pointer, since a shared one would itself keep the connection from being released.
    std::weak_ptr<CVUCommandConnection> connection = ConnectionOf(handle);
    ASSERT_FALSE(connection.expired());
    close(client);
    m_clients.clear();
    ASSERT_TRUE(Pump([&]() { return connection.expired(); }));
    EXPECT_EQ(0u, Listener()->GetConnectionCount());
    // The handle is now the address of an object that no longer exists, and both overloads are
    // tried with it.
    m_server->SendResponse(handle, CVUString("too late"));
    m_server->SendResponse(handle, std::vector<VU_UINT8>(3, 'x'));
}

TEST_F(SocketServer, AThousandConnectAndCloseCyclesLeaveNothingBehind)
{
    CVUTestStderrCapture capture;
    StartServer();
    // Counted after the start, so the listening sockets are included. The capture runs during both
    // counts, so its own descriptors cancel out.
    const int baseline = OpenDescriptorCount();
    std::weak_ptr<CVUCommandConnection> first;
    for (int i = 0; i < 1000; ++i)
    {
        // Uses Connect and not Client, because each socket is closed in this loop and must not end
        // up in m_clients.
        const int fd = Connect(ServerPort());
        ASSERT_GE(fd, 0);
        // The number starts at 0 for a new server and grows by one per accepted client. Waiting
        // for it here keeps a client from being closed before the server has accepted it.
        ASSERT_TRUE(Pump([&]() { return Listener()->GetConnectionSequenceNumber() == static_cast<VU_UINT64>(i + 1); }));
        if (i == 0)
            first = Listener()->GetConnections()[0];
        close(fd);
    }
    ASSERT_TRUE(Pump([&]() { return Listener()->GetConnectionCount() == 0 && first.expired(); }));
    PumpFor(5);
    EXPECT_EQ(baseline, OpenDescriptorCount());
    EXPECT_EQ(0u, CVUPollLoop::GetInstance().GetTimerCount());
    const std::string text = capture.Finish();
    size_t starts = 0;
    size_t closes = 0;
    for (const std::string& line : VuTestSystemLogMessages(text))
    {
        // rfind with position 0 tests for a prefix, and the comparison adds 1 or 0.
        starts += line.rfind("start connection 0x", 0) == 0;
        closes += line.rfind("close connection 0x", 0) == 0;
    }
    EXPECT_EQ(1000u, starts);
    EXPECT_EQ(1000u, closes);
}

TEST_F(SocketServer, AHundredClientsAtOnceEachGetTheirOwnReplies)
{
    CVUTestStderrCapture capture;
    StartServer();
    EchoWithMarker();
    std::vector<int> clients;
    for (int i = 0; i < 100; ++i)
        clients.push_back(Client());  // each accepted before the next connects
    ASSERT_EQ(100u, Listener()->GetConnectionCount());
    for (int round = 0; round < 3; ++round)
    {
        // A full round is sent before any reply is read, so the server has many connections ready
        // at once. Client 7 in round 2 sends "c7r2" and must get "re:c7r2" back.
        for (size_t i = 0; i < clients.size(); ++i)
            ASSERT_TRUE(SendAll(clients[i], "c" + std::to_string(i) + "r" + std::to_string(round)));
        for (size_t i = 0; i < clients.size(); ++i)
        {
            EXPECT_EQ("re:c" + std::to_string(i) + "r" + std::to_string(round) + MARKER,
                      ReadUntil(clients[i], MARKER));
        }
    }
    PumpFor(20);
    for (int fd : clients)
    {
        char byte;
        // -1 with EAGAIN means open and empty; a connection the server had closed would give 0.
        EXPECT_EQ(-1, recv(fd, &byte, 1, 0));  // nothing unsolicited
        EXPECT_EQ(EAGAIN, errno);
    }
    EXPECT_EQ(300u, m_recorder->m_commands.size());
}

// When no descriptor is left for a client (accept failing with EMFILE or ENFILE)
// the listener rests instead of spinning the loop, and accepts the waiting client
// once accepting works again. (Lowering the real descriptor limit is not done here:
// the sanitizers need descriptors of their own.)
TEST_F(SocketServer, RunningOutOfDescriptorsDoesNotSpinTheLoop)
{
    const int errors[] = {EMFILE, ENFILE};
    for (int error : errors)
    {
        SCOPED_TRACE(error);
        StartServer();
        CVUSocketServerDelegate::SetAcceptFailureForTesting(error);
        // Connect succeeds although accepting fails, because the kernel queues the client by
        // itself. The fixture's Client would wait here for an acceptance that cannot come.
        const int client = Connect(ServerPort());
        ASSERT_GE(client, 0);
        m_clients.push_back(client);
        // A loop running at about 50 passes a second.
        CVUPollLoop& loop = CVUPollLoop::GetInstance();
        const VU_UINT64 before = loop.GetPassCount();
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < end)
            loop.RunOnce(20);
        // 400 ms in waits of 20 ms make about 20 passes; 40 leaves room for a few early wake-ups,
        // while a listener that kept reporting its waiting client would cause far more.
        EXPECT_LE(loop.GetPassCount() - before, 40u);
        EXPECT_EQ(0u, Listener()->GetConnectionSequenceNumber());

        CVUSocketServerDelegate::SetAcceptFailureForTesting(0);
        // Listening resumes after the pause, and the waiting client is accepted.
        ASSERT_TRUE(Pump([&]() { return Listener()->GetConnectionCount() == 1; }, 60000));
    }
}

// A port taken on IPv4, or on IPv6 at the number the IPv4 socket got, fails the
// start, leaves no socket open and leaves the server made and stopped.
TEST_F(SocketServer, APortThatIsTakenFailsTheStart)
{
    for (int family : {AF_INET, AF_INET6})
    {
        SCOPED_TRACE(family);
        if (family == AF_INET6 && !HostHasIPv6Loopback())
            continue;
        const int taken = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        // Confines the blocking socket to the IPv6 side, so the server's IPv4 socket gets the port
        // and the failure comes from its second socket.
        if (family == AF_INET6)
            setsockopt(taken, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
        sockaddr_storage address;
        socklen_t length = 0;
        ASSERT_TRUE(VuSocketServerListenAddress(family, false, 0, &address, &length));
        ASSERT_EQ(0, bind(taken, reinterpret_cast<sockaddr*>(&address), length));
        ASSERT_EQ(0, listen(taken, 1));
        // The socket was bound to port 0, so the number the system chose has to be read back
        // before the server can be given the same one.
        ASSERT_EQ(0, getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length));
        const VU_UINT16 port = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);

        CVUSocketServer& server = MakeServer(port);
        const int before = OpenDescriptorCount();
        CVUTestStderrCapture capture;
        EXPECT_FALSE(server.Start());
        const std::vector<std::string> lines = VuTestSystemLogMessages(capture.Finish());
        EXPECT_EQ((std::vector<std::string>{"starting", "did stop with error Address already in use"}), lines);
        // In the IPv6 round the IPv4 socket was already open when the start failed, so an equal
        // count shows that it was closed again. The capture is finished by now and does not
        // disturb the count.
        EXPECT_EQ(before, OpenDescriptorCount());
        EXPECT_TRUE(server.IsInitialized());
        EXPECT_FALSE(Listener()->IsStarted());
        EXPECT_TRUE(Listener()->GetListeningSockets().empty());
        EXPECT_FALSE(server.Start());  // still made and stopped: it may try again
        close(taken);
    }
}

TEST_F(SocketServer, WithoutIPv6TheServerListensOnIPv4Alone)
{
    struct Case
    {
        // An errno value that the hook reports for the IPv6 socket or its bind; 0 lets that step
        // go ahead.
        int socketError;
        int bindError;
        const char* failure;  // null: started
    } cases[] = {{EAFNOSUPPORT, 0, nullptr},
                 {0, EADDRNOTAVAIL, nullptr},
                 {0, EACCES, "did stop with error Permission denied"},
                 // The IPv6 side of every port the system picks is taken: a few
                 // other ports are tried, then the start fails.
                 {0, EADDRINUSE, "did stop with error Address already in use"}};
    for (const Case& c : cases)
    {
        // One of the two is 0 in every case, so the sum is the errno being tried.
        SCOPED_TRACE(c.socketError + c.bindError);
        CVUSocketServerDelegate::SetIPv6FailuresForTesting(c.socketError, c.bindError);
        CVUSocketServer& server = MakeServer(0);
        CVUTestStderrCapture capture;
        EXPECT_EQ(c.failure == nullptr, server.Start());
        const std::vector<std::string> lines = VuTestSystemLogMessages(capture.Finish());
        if (c.failure != nullptr)
        {
            EXPECT_EQ((std::vector<std::string>{"starting", c.failure}), lines);
            EXPECT_TRUE(Listener()->GetListeningSockets().empty());
            continue;
        }
        EXPECT_EQ(1u, Listener()->GetListeningSockets().size());
        EchoWithMarker();
        const int client = Client();
        ASSERT_TRUE(SendAll(client, "v4"));
        EXPECT_EQ("re:v4" + MARKER, ReadUntil(client, MARKER));
    }
}

TEST_F(SocketServer, StopClosesEveryClientAndStartListensOnTheSamePortAgain)
{
    // This server only serves to find a free port; the next one is made with that number fixed.
    StartServer();
    const VU_UINT16 port = ServerPort();
    // Begins before MakeServer destroys the first server, which is why the expected log opens with
    // "stopping" and "did stop".
    CVUTestStderrCapture capture;
    CVUSocketServer& server = MakeServer(port);
    ASSERT_TRUE(server.Start());
    ASSERT_EQ(port, ServerPort());
    const int a = Client();
    const int b = Client();
    server.Stop();
    EXPECT_TRUE(WaitForEnd(a));
    EXPECT_TRUE(WaitForEnd(b));
    EXPECT_EQ(0u, Listener()->GetConnectionCount());
    EXPECT_TRUE(Listener()->GetListeningSockets().empty());
    // The registered port is 0 while stopped, even though the server was made with a fixed one.
    EXPECT_EQ(0u, Listener()->GetRegisteredPort());
    server.Stop();  // stopped: nothing happens, nothing is logged

    ASSERT_TRUE(server.Start());
    EXPECT_EQ(port, ServerPort());
    Client();
    // Two clients before the stop and one after: the sequence number runs on across a restart,
    // while the count of open connections went back to 0.
    EXPECT_EQ(3u, Listener()->GetConnectionSequenceNumber());

    const std::vector<std::string> lines = VuTestSystemLogMessages(capture.Finish());
    // Connection lines name the connection's address.
    std::vector<std::string> shape;
    for (const std::string& line : lines)
    {
        // The text searched for is 14 characters long, so the digits begin at address + 14, and
        // address + 11 cuts right behind "connection". "start connection 0x7f10" becomes "start
        // connection".
        const size_t address = line.find(" connection 0x");
        const bool hex = address != std::string::npos &&
                         line.find_first_not_of("0123456789abcdef", address + 14) == std::string::npos;
        // A line whose address is not plain lower-case hex up to its end is kept whole and then
        // fails the comparison.
        shape.push_back(hex ? line.substr(0, address + 11) : line);
    }
    const std::string started = "did start on port " + std::to_string(port);
    EXPECT_EQ((std::vector<std::string>{"stopping", "did stop", "starting", started, "start connection",
                                        "start connection", "stopping", "close connection", "close connection",
                                        "did stop", "starting", started, "start connection"}),
              shape);
}

TEST_F(SocketServer, StartingTwiceIsABrokenPrecondition)
{
    // In this style the child process runs the test again from its beginning instead of carrying
    // on from a fork, so it starts a server of its own before the second Start aborts it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CVUSocketServer& server = StartServer();
    EXPECT_DEATH(server.Start(), "Assertion failed: the socket server is not started");
}
