/*
 * Drives one command connection by hand through the process-wide poll loop and looks at it between
 * passes. Pass runs a single pass, so a test can tell bytes still queued from bytes written, and
 * input sent by the peer from input already handed over. The delegate's settings decide how much
 * input is consumed and whether a parser exists, and its records are compared with the
 * connection's own state afterwards. Much depends on whether room to write has been reported yet:
 * before that a command waits in the queue, afterwards it is written at once.
 */
#include <gtest/gtest.h>

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "network/VuCommandConnection.h"
#include "network/VuSocketStreamPair.h"
#include "platform/VuPollLoop.h"

// A connection over one end of a local socket pair, with a delegate that records
// what it is told; the test plays the peer on the other end.
namespace
{
// Settings and records sit in one object, so assigning a fresh TestDelegate() resets both between
// the cases of one test.
class TestDelegate : public CVUCommandConnectionDelegate
{
public:
    enum PARSE
    {
        CONSUME_ALL,
        CONSUME_NOTHING,
        // Makes OffersOperation deny PARSE_COMMAND_DATA, so the connection has nobody to give its
        // input to.
        NO_PARSER
    };

    virtual bool OffersOperation(OPERATION operation) const override
    {
        if (operation == PARSE_COMMAND_DATA)
            return m_parse != NO_PARSER;
        // Logging is offered on request, so m_lines stays empty unless a test sets m_bTakesLogs;
        // the remaining operations are always offered.
        return operation != LOG_WITH_FORMAT || m_bTakesLogs;
    }
    virtual void ConnectionWillCloseWithError(CVUCommandConnection* connection, const CVUNetworkError* error) override
    {
        ++m_notices;
        // A null error is recorded as an unset one, which lets a test check IsSet() for a close
        // without error.
        m_noticeError = error != nullptr ? *error : CVUNetworkError();
        if (m_bCloseInsideNotice)
        {
            // Closes again while the first close is still giving its notice. The inner error has
            // code 6, so a test can tell which of the two closes supplied the error that is kept.
            const CVUNetworkError other = CVUCommandConnection::ErrorWithCode(
                CVUCommandConnection::kCVUCommandConnectionErrorInputCommandMalformed);
            connection->CloseWithError(&other);
        }
    }
    virtual size_t ConnectionParseCommandData(CVUCommandConnection*, const VU_UINT8* data, size_t length) override
    {
        m_parsed.push_back(std::string(reinterpret_cast<const char*>(data), length));
        // The result is the number of bytes consumed; 0 leaves them in the input buffer, and the
        // next read is handed over together with them.
        return m_parse == CONSUME_ALL ? length : 0;
    }
    virtual void ConnectionLogWithFormat(CVUCommandConnection*, const char* format, va_list arguments) override
    {
        char line[256];
        vsnprintf(line, sizeof(line), format, arguments);
        m_lines.push_back(line);
    }

    PARSE m_parse = CONSUME_ALL;
    bool m_bTakesLogs = false;
    bool m_bCloseInsideNotice = false;
    int m_notices = 0;
    CVUNetworkError m_noticeError;
    std::vector<std::string> m_parsed;
    std::vector<std::string> m_lines;
};

class CommandConnection : public ::testing::Test
{
protected:
    // A capacity of 0 does not mean that nothing fits: tests that open with the default still
    // queue commands.
    void Open(VU_UINT64 outputCapacity = 0)
    {
        int fds[2];
        ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds));
        m_peer = fds[1];
        m_fd = fds[0];
        std::shared_ptr<CVUSocketStreamPair> streams(new CVUSocketStreamPair(fds[0]));
        m_connection.reset(new CVUCommandConnection(streams));
        // Set before Open, because the log lines of the opening itself are among those a test
        // expects.
        m_connection->SetDelegate(&m_delegate);
        m_connection->SetOutputBufferCapacity(outputCapacity);
        m_connection->Open();
        // From here the streams own fds[0], and closing the connection closes it, which is how the
        // peer gets its EOF. The fixture therefore never closes m_fd.
        streams->SetShouldCloseNativeSocket(true);
    }
    void TearDown() override
    {
        m_connection.reset();
        // -1 means the test has closed the peer already, or that none was opened yet, as when
        // OutputLimits calls TearDown before its first case.
        if (m_peer >= 0)
            close(m_peer);
    }
    // A time-out of 0 handles what is ready now and returns without waiting.
    static void Pass() { CVUPollLoop::GetInstance().RunOnce(0); }
    void PeerWrite(const std::string& bytes)
    {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::send(m_peer, bytes.data(), bytes.size(), MSG_NOSIGNAL));
    }
    // What the peer can read now; "EOF" appended when the connection's end closed.
    std::string PeerRead()
    {
        std::string text;
        char buffer[4096];
        for (;;)
        {
            // The socket is non-blocking, so an empty but open connection gives -1 and ends the
            // loop without "EOF".
            const ssize_t n = ::recv(m_peer, buffer, sizeof(buffer), 0);
            if (n > 0)
            {
                text.append(buffer, n);
                continue;
            }
            if (n == 0)
                text += "EOF";
            return text;
        }
    }
    void Send(const std::string& bytes)
    {
        m_connection->SendCommand(reinterpret_cast<const VU_UINT8*>(bytes.data()), bytes.size());
    }

    TestDelegate m_delegate;
    std::shared_ptr<CVUCommandConnection> m_connection;
    int m_peer = -1;
    int m_fd = -1;
};
}  // namespace

TEST_F(CommandConnection, AReplySentBeforeRoomIsReportedWaitsForIt)
{
    m_delegate.m_bTakesLogs = true;
    Open();
    Send("hello");
    EXPECT_FALSE(m_connection->HasSpaceAvailable());
    EXPECT_EQ(5u, m_connection->GetOutputBufferLength());
    EXPECT_EQ("", PeerRead());
    Pass();
    EXPECT_EQ("hello", PeerRead());
    EXPECT_EQ(0u, m_connection->GetOutputBufferLength());
    // The write happens while the room is being reported, so "has space available" comes before
    // "wrote 5 bytes".
    EXPECT_EQ((std::vector<std::string>{"open", "open input", "open output", "enqueue 5 byte command",
                                        "has space available", "wrote 5 bytes"}),
              m_delegate.m_lines);
    // After the write the room is reported once more, then the loop rests.
    Pass();
    EXPECT_TRUE(m_connection->HasSpaceAvailable());
    // Interest in writing is gone once the room is known; a socket that stays writable would
    // otherwise wake every pass.
    EXPECT_EQ(static_cast<VU_UINT32>(CVUPollLoop::VU_POLL_READ),
              CVUPollLoop::GetInstance().GetInterest(m_fd));
    // With the room known the command is written inside SendCommand, so the peer can read it
    // without another pass.
    Send("again");
    EXPECT_EQ("again", PeerRead());
}

TEST_F(CommandConnection, EveryReadIsHandedToTheDelegate)
{
    Open();
    PeerWrite("one");
    Pass();
    PeerWrite("two");
    Pass();
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), m_delegate.m_parsed);
    EXPECT_EQ(0u, m_connection->GetInputBufferLength());
    EXPECT_TRUE(m_connection->IsOpen());
}

TEST_F(CommandConnection, UnconsumedInputThatFillsTheBufferClosesWithCode5)
{
    m_delegate.m_parse = TestDelegate::CONSUME_NOTHING;
    Open();
    PeerWrite(std::string(10000, 'a'));
    Pass();
    EXPECT_TRUE(m_connection->IsOpen());
    EXPECT_EQ(10000u, m_connection->GetInputBufferLength());
    // 10000 + 6384 = 16384 bytes fill the input buffer exactly. The delegate is offered all of
    // them, consumes none, and so no further read could ever fit.
    PeerWrite(std::string(6384, 'b'));
    Pass();
    EXPECT_FALSE(m_connection->IsOpen());
    ASSERT_EQ(1, m_delegate.m_notices);
    EXPECT_EQ(CVUString(kCVUCommandConnectionErrorDomain), m_delegate.m_noticeError.GetDomain());
    EXPECT_EQ(5, m_delegate.m_noticeError.GetCode());
    EXPECT_EQ(CVUString("input command too long"), m_connection->GetError().GetDescription());
    EXPECT_EQ(16384u, m_delegate.m_parsed.back().size());
    EXPECT_EQ("EOF", PeerRead());
}

TEST_F(CommandConnection, InputWithoutAParserClosesWithCode4)
{
    m_delegate.m_parse = TestDelegate::NO_PARSER;
    Open();
    PeerWrite("x");
    Pass();
    EXPECT_FALSE(m_connection->IsOpen());
    EXPECT_EQ(4, m_connection->GetError().GetCode());
    EXPECT_EQ(CVUString("did not expect input on this connection"), m_connection->GetError().GetDescription());
}

TEST_F(CommandConnection, OutputLimits)
{
    struct Case
    {
        std::vector<size_t> sends;  // command sizes, before any room is reported
        bool open;
        int code;
        size_t queued;
    } cases[] = {
        {{10}, true, 0, 10},      // exactly the capacity
        {{11}, false, 3, 0},      // longer than the capacity
        {{6, 5}, false, 1, 0},    // fits alone, not behind the queue
        {{6, 4}, true, 0, 10},    // fills the rest exactly
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sends.size() * 100 + c.sends.back());
        TearDown();
        m_delegate = TestDelegate();
        Open(10);
        for (size_t size : c.sends)
            Send(std::string(size, 'x'));
        EXPECT_EQ(c.open, m_connection->IsOpen());
        EXPECT_EQ(c.code, m_connection->GetError().GetCode());
        // Closing empties the queue too: in {6, 5} the first 6 bytes were accepted but never reach
        // the peer.
        EXPECT_EQ(c.queued, m_connection->GetOutputBufferLength());
        Pass();
        EXPECT_EQ(c.open ? std::string(c.queued, 'x') : std::string("EOF"), PeerRead());
        // Nothing sent to a closed connection is kept.
        Send("late");
        // The pass above wrote the queue, and the room after that write has not been reported yet,
        // so the 4 bytes of "late" wait.
        EXPECT_EQ(c.open ? 4u : 0u, m_connection->GetOutputBufferLength());
    }
    const char* messages[] = {"output buffer full",     "input buffer full",
                              "output command too long", "did not expect input on this connection",
                              "input command too long",  "input command malformed"};
    for (int code = 1; code <= 6; ++code)
    {
        const CVUNetworkError error =
            CVUCommandConnection::ErrorWithCode(static_cast<CVUCommandConnection::ERROR_CODE>(code));
        EXPECT_EQ(CVUString(messages[code - 1]), error.GetDescription());
        EXPECT_EQ(code, error.GetCode());
    }
}

TEST_F(CommandConnection, TheNoticeIsGivenOnceEvenWhenTheDelegateClosesInside)
{
    m_delegate.m_bCloseInsideNotice = true;
    Open();
    close(m_peer);
    m_peer = -1;
    Pass();
    EXPECT_FALSE(m_connection->IsOpen());
    EXPECT_EQ(1, m_delegate.m_notices);
    EXPECT_FALSE(m_delegate.m_noticeError.IsSet());  // a plain end of the input
    // The error of the inner close is kept, as the first close that had one.
    EXPECT_EQ(6, m_connection->GetError().GetCode());
}

// Without MSG_NOSIGNAL this write would kill the test program with SIGPIPE.
TEST_F(CommandConnection, WritingToAVanishedPeerFailsTheWrite)
{
    Open();
    // Reports the room first, so that the later Send writes at once and meets the error itself. A
    // pass after the peer's close would find the end of the input instead and close without error.
    Pass();
    ASSERT_TRUE(m_connection->HasSpaceAvailable());
    close(m_peer);
    m_peer = -1;
    Send("reply");
    EXPECT_FALSE(m_connection->IsOpen());
    EXPECT_EQ(CVUString(kCVUPOSIXErrorDomain), m_connection->GetError().GetDomain());
    EXPECT_EQ(EPIPE, m_connection->GetError().GetCode());
    EXPECT_EQ(1, m_delegate.m_notices);
    EXPECT_EQ(EPIPE, m_delegate.m_noticeError.GetCode());
}

TEST_F(CommandConnection, AHalfClosingPeerEndsTheConnectionWithoutErrorAndDropsQueuedOutput)
{
    Open();
    Send("queued");  // no room reported yet
    // Only the peer's sending side ends; it can still read, so the bare "EOF" below shows that
    // "queued" was dropped and not merely unreadable.
    ASSERT_EQ(0, shutdown(m_peer, SHUT_WR));
    Pass();
    EXPECT_FALSE(m_connection->IsOpen());
    EXPECT_EQ(1, m_delegate.m_notices);
    EXPECT_FALSE(m_delegate.m_noticeError.IsSet());
    EXPECT_FALSE(m_connection->GetError().IsSet());
    EXPECT_EQ(0u, m_connection->GetOutputBufferLength());
    EXPECT_EQ("EOF", PeerRead());
    // Descriptor numbers are reused, so a registration left behind would later belong to some
    // other file.
    EXPECT_FALSE(CVUPollLoop::GetInstance().IsRegistered(m_fd));
}
