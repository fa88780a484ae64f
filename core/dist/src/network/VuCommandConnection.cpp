/*
 * Carries commands over a pair of socket streams, with a bounded buffer in each direction. Stream
 * events reach HandleStreamEvent through StreamDelegate: input is read into the buffer and offered
 * to the delegate, which answers how many bytes it used. SendCommand queues bytes, and
 * ProcessOutput writes them once a has-space event has set m_bHasSpaceAvailable. Buffer capacities
 * have to be set before Open, which may run once per object. Stream errors and exceeded limits end
 * in CloseWithErrorNotify, which keeps the first error, notifies the delegate at most once and
 * drops unsent output.
 */
#include "network/VuCommandConnection.h"

#include "network/VuSocketStreamPair.h"
#include "network/VuNetworkRequire.h"
#include "platform/VuPollLoop.h"

#include <stdlib.h>
#include <string.h>

const char* const kCVUCommandConnectionErrorDomain = "com.vuroengine.network.CommandConnection";
const char* const kCVUDefaultRunLoopMode = "CVUDefaultRunLoopMode";

namespace
{
const char* const LOG_TAG = "CVUCommandConnection";

// Output queues that grew beyond this are given back when they empty.
const size_t KEPT_OUTPUT_QUEUE_CAPACITY = 65536;


const char* StreamName(int stream)
{
    return stream == CVUSocketStreamPair::INPUT ? "input" : "output";
}
}  // namespace

// Passes stream events on to the connection that holds it. The plain back pointer stays valid
// because the connection detaches this object from the streams when it closes, and its destructor
// closes it.
class CVUCommandConnection::StreamDelegate : public CVUSocketStreamPair::Delegate
{
public:
    explicit StreamDelegate(CVUCommandConnection* connection) : m_pConnection(connection) {}
    virtual void StreamHandleEvent(CVUSocketStreamPair*, CVUSocketStreamPair::STREAM stream,
                                   CVUSocketStreamPair::EVENT event) override
    {
        m_pConnection->HandleStreamEvent(stream, event);
    }

private:
    CVUCommandConnection* m_pConnection;
};

CVUCommandConnection::CVUCommandConnection(const std::shared_ptr<CVUSocketStreamPair>& streams)
    : m_streams(streams), m_pStreamDelegate(new StreamDelegate(this))
{
    VU_REQUIRE(m_streams != nullptr, "a command connection needs its streams");
    m_runLoopModes.insert(kCVUDefaultRunLoopMode);
}

CVUCommandConnection::~CVUCommandConnection()
{
    // Closes without a notice, so the delegate is not called back about an object that is being
    // destroyed. A connection that is not open returns from this at once.
    CloseWithErrorNotify(nullptr, false);
}

CVUNetworkError CVUCommandConnection::ErrorWithCode(ERROR_CODE code)
{
    static const char* const s_messages[] = {"output buffer full",
                                             "input buffer full",
                                             "output command too long",
                                             "did not expect input on this connection",
                                             "input command too long",
                                             "input command malformed"};
    // Codes start at 1 and index the table from 0: code 1 gives "output buffer full", code 6
    // "input command malformed". A new code needs its text at the matching place and a wider check
    // here.
    VU_REQUIRE(code >= 1 && code <= 6, "unknown command connection error code");
    return CVUNetworkError(kCVUCommandConnectionErrorDomain, code, s_messages[code - 1]);
}

void CVUCommandConnection::SetInputBufferCapacity(VU_UINT64 capacity)
{
    // Open allocates the input buffer from this value and ProcessInput uses it as its bound, so a
    // change after that would break the match. m_bOpened stays true after a close, so later calls
    // are ignored as well. Zero makes Open take the default.
    if (!m_bOpened)
        m_inputBufferCapacity = capacity;
}

void CVUCommandConnection::SetOutputBufferCapacity(VU_UINT64 capacity)
{
    if (!m_bOpened)
        m_outputBufferCapacity = capacity;
}

void CVUCommandConnection::AddRunLoopMode(const CVUString& mode)
{
    VU_REQUIRE(mode.IsNotEmpty(), "a run-loop mode must be given");
    if (!m_bOpen)
        m_runLoopModes.insert(mode);
}

void CVUCommandConnection::RemoveRunLoopMode(const CVUString& mode)
{
    VU_REQUIRE(mode.IsNotEmpty(), "a run-loop mode must be given");
    if (!m_bOpen)
        m_runLoopModes.erase(mode);
}

void CVUCommandConnection::LogWithFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogWithFormatArguments(format, arguments);
    va_end(arguments);
}

void CVUCommandConnection::LogWithFormatArguments(const char* format, va_list arguments)
{
    VU_REQUIRE(format != nullptr, "a log format must be given");
    // Delegate operations are optional, so each is asked for before it is called. With no delegate
    // the message is dropped.
    if (m_pDelegate != nullptr && m_pDelegate->OffersOperation(CVUCommandConnectionDelegate::LOG_WITH_FORMAT))
        m_pDelegate->ConnectionLogWithFormat(this, format, arguments);
}

void CVUCommandConnection::Open()
{
    VU_REQUIRE(!m_bOpened, "a command connection is opened once");
    m_bOpened = true;
    LogWithFormat("open");

    if (m_inputBufferCapacity == 0)
        m_inputBufferCapacity = DEFAULT_INPUT_BUFFER_CAPACITY;
    if (m_outputBufferCapacity == 0)
        m_outputBufferCapacity = DEFAULT_OUTPUT_BUFFER_CAPACITY;
    // The input buffer is read into directly, so it has its full size; the output
    // queue grows only as far as the commands sent need.
    m_inputBuffer.reset(new VU_UINT8[m_inputBufferCapacity]);
    m_inputLength = 0;
    m_outputQueue.clear();
    m_outputHead = 0;

    // The delegate is in place before the streams are scheduled and opened, so that their first
    // events have a receiver.
    m_streams->SetDelegate(m_pStreamDelegate.get());
    // The poll loop runs the default mode only; streams scheduled in other modes
    // alone would never be served.
    if (m_runLoopModes.count(kCVUDefaultRunLoopMode) != 0)
        m_streams->Schedule(CVUPollLoop::GetInstance());
    m_streams->Open(CVUSocketStreamPair::INPUT);
    m_streams->Open(CVUSocketStreamPair::OUTPUT);
    m_bOpen = true;
}

void CVUCommandConnection::WillCloseWithError(const CVUNetworkError* error)
{
    if (m_pDelegate != nullptr && m_pDelegate->OffersOperation(CVUCommandConnectionDelegate::WILL_CLOSE_WITH_ERROR))
        m_pDelegate->ConnectionWillCloseWithError(this, error);
}

void CVUCommandConnection::CloseWithErrorNotify(const CVUNetworkError* error, bool notify)
{
    if (!m_bOpen)
        return;
    // The first error that is set stays in m_error; later ones do not replace it, and a close
    // without an error leaves it as it is.
    if (!m_error.IsSet() && error != nullptr && error->IsSet())
        m_error = *error;
    if (notify && !m_bNotified)
    {
        // The flag is set before the call because the delegate may close the connection from
        // inside the notice; that nested close then sends no second one.
        m_bNotified = true;
        WillCloseWithError(error);
    }
    // The delegate may have closed the connection already (it answers the notice
    // with Close()); closing the streams again does nothing.
    m_streams->SetDelegate(nullptr);
    m_streams->Unschedule();
    m_streams->Close(CVUSocketStreamPair::INPUT);
    m_streams->Close(CVUSocketStreamPair::OUTPUT);
    // From here on SendCommand, ProcessInput and ProcessOutput return at once, and another close
    // does nothing.
    m_bOpen = false;
    m_bHasSpaceAvailable = false;
    // What is still queued is never written.
    std::vector<VU_UINT8>().swap(m_outputQueue);
    m_outputHead = 0;
}

void CVUCommandConnection::CloseWithError(const CVUNetworkError* error)
{
    if (error != nullptr && error->IsSet())
        LogWithFormat("close with error %s", error->GetDescription().GetData());
    else
        LogWithFormat("close without error");
    CloseWithErrorNotify(error, true);
}

void CVUCommandConnection::Close()
{
    LogWithFormat("close");
    CloseWithErrorNotify(nullptr, false);
}

void CVUCommandConnection::CloseWithCode(ERROR_CODE code)
{
    // The error lives in this frame, so the pointer that the delegate receives is valid only
    // during its notice.
    const CVUNetworkError error = ErrorWithCode(code);
    CloseWithError(&error);
}

size_t CVUCommandConnection::ParseCommandData(const VU_UINT8* data, size_t length)
{
    VU_REQUIRE(length > 0, "only bytes are parsed");
    if (m_pDelegate == nullptr || !m_pDelegate->OffersOperation(CVUCommandConnectionDelegate::PARSE_COMMAND_DATA))
    {
        // Without a parser, input of any kind is an error. The caller tests m_bOpen before it
        // looks at the 0 returned here.
        CloseWithCode(kCVUCommandConnectionErrorInputUnexpected);
        return 0;
    }
    const size_t consumed = m_pDelegate->ConnectionParseCommandData(this, data, length);
    // ParseCommandsInBuffer subtracts the used bytes from an unsigned length, which would wrap
    // around if the delegate claimed more than it was given.
    VU_REQUIRE(consumed <= length, "a delegate consumes at most the bytes it was given");
    return consumed;
}

void CVUCommandConnection::ParseCommandsInBuffer()
{
    VU_REQUIRE(m_inputLength > 0 && m_inputLength <= m_inputBufferCapacity, "the input buffer holds a command");
    size_t consumed = 0;
    // Offers the rest of the buffer until the delegate uses nothing or all is used. With 10 bytes
    // buffered and answers of 4, 4 and 0, consumed ends at 8 and the last 2 bytes move to the
    // front to await more input.
    for (;;)
    {
        const size_t remaining = m_inputLength - consumed;
        const size_t used = ParseCommandData(m_inputBuffer.get() + consumed, remaining);
        if (!m_bOpen)
            return;  // closed by the delegate or by a reply sent from inside it
        if (used == 0)
        {
            // An answer of 0 means that the command is still incomplete. If the bytes on offer
            // already fill the whole buffer, no further read could complete it, so the connection
            // closes.
            if (remaining >= m_inputBufferCapacity)
                CloseWithCode(kCVUCommandConnectionErrorInputCommandTooLong);
            break;
        }
        consumed += used;
        LogWithFormat("parsed %zu bytes of commands", used);
        if (consumed >= m_inputLength)
            break;
    }
    if (!m_bOpen)
        return;
    if (consumed > 0)
    {
        // The two ranges can overlap, which memmove allows and memcpy does not.
        memmove(m_inputBuffer.get(), m_inputBuffer.get() + consumed, m_inputLength - consumed);
        m_inputLength -= consumed;
    }
}

void CVUCommandConnection::ProcessInput()
{
    if (!m_bOpen)
        return;
    // Stops before a read with no spare room: asking for zero bytes could return 0, which is taken
    // for the end of the stream below.
    if (m_inputLength >= m_inputBufferCapacity)
    {
        CloseWithCode(kCVUCommandConnectionErrorInputBufferFull);
        return;
    }
    // One read, straight into the spare room: whatever it brings is handed on.
    const ssize_t n = m_streams->Read(m_inputBuffer.get() + m_inputLength, m_inputBufferCapacity - m_inputLength);
    // Tested ahead of the checks for zero and negative results, so that an idle stream is not
    // taken for an ended or failed one.
    if (n == CVUSocketStreamPair::WOULD_BLOCK)
        return;  // nothing there after all
    if (n == 0)
    {
        LogWithFormat("read EOF");
        CloseWithError(nullptr);
        return;
    }
    if (n < 0)
    {
        const CVUNetworkError error = m_streams->GetError(CVUSocketStreamPair::INPUT);
        LogWithFormat("read error %s", error.GetDescription().GetData());
        CloseWithError(&error);
        return;
    }
    LogWithFormat("read %zu bytes", static_cast<size_t>(n));
    m_inputLength += static_cast<size_t>(n);
    ParseCommandsInBuffer();
}

void CVUCommandConnection::SendCommand(const VU_UINT8* bytes, size_t length)
{
    VU_REQUIRE(bytes != nullptr && length > 0, "a command has bytes");
    if (!m_bOpen)
        return;  // nothing would ever write them
    // Such a command would not fit even into an empty queue, so it gets a code of its own, apart
    // from the one for a queue that is full at the moment.
    if (length > m_outputBufferCapacity)
    {
        CloseWithCode(kCVUCommandConnectionErrorOutputCommandTooLong);
        return;
    }
    // With a capacity of 100 and 70 bytes waiting, a command of 30 still fits, while one of 40
    // closes the connection.
    if (GetOutputBufferLength() + length > m_outputBufferCapacity)
    {
        CloseWithCode(kCVUCommandConnectionErrorOutputBufferFull);
        return;
    }
    LogWithFormat("enqueue %zu byte command", length);
    // Bytes already written are cut off before the new ones are added, so they do not pile up in
    // the queue. With 100 bytes queued and the head at 60, 40 bytes remain and the head returns to
    // 0.
    if (m_outputHead > 0)
    {
        m_outputQueue.erase(m_outputQueue.begin(), m_outputQueue.begin() + m_outputHead);
        m_outputHead = 0;
    }
    m_outputQueue.insert(m_outputQueue.end(), bytes, bytes + length);
    // Space may have been reported while the queue was empty, so the write is tried now and not
    // left to another event.
    ProcessOutput();
}

void CVUCommandConnection::ProcessOutput()
{
    if (!m_bOpen || !m_bHasSpaceAvailable || GetOutputBufferLength() == 0)
        return;
    // At most one write per has-space event, straight from the front of the queue.
    const ssize_t n = m_streams->Write(m_outputQueue.data() + m_outputHead, GetOutputBufferLength());
    if (n > 0)
    {
        LogWithFormat("wrote %zu bytes", static_cast<size_t>(n));
        // A write may take only part of the queue: after 6 of 10 bytes the head stands at 6, and
        // the other 4 wait for the next has-space event.
        m_outputHead += static_cast<size_t>(n);
        if (m_outputHead == m_outputQueue.size())
        {
            m_outputHead = 0;
            // Swapping with an empty vector releases the memory, whereas clear() keeps it for the
            // next commands.
            if (m_outputQueue.capacity() > KEPT_OUTPUT_QUEUE_CAPACITY)
                std::vector<VU_UINT8>().swap(m_outputQueue);
            else
                m_outputQueue.clear();
        }
        m_bHasSpaceAvailable = false;
    }
    else if (n == 0)
    {
        // No room yet: the queue waits for the next has-space event.
        m_bHasSpaceAvailable = false;
    }
    else
    {
        const CVUNetworkError error = m_streams->GetError(CVUSocketStreamPair::OUTPUT);
        LogWithFormat("write error %s", error.GetDescription().GetData());
        CloseWithError(&error);
    }
}

void CVUCommandConnection::HandleStreamEvent(int stream, int event)
{
    VU_REQUIRE(stream == CVUSocketStreamPair::INPUT || stream == CVUSocketStreamPair::OUTPUT,
               "the stream is one of the connection's two");
    switch (event)
    {
    case CVUSocketStreamPair::OPEN_COMPLETED:
        LogWithFormat("open %s", StreamName(stream));
        break;
    case CVUSocketStreamPair::HAS_BYTES_AVAILABLE:
        VU_REQUIRE(stream == CVUSocketStreamPair::INPUT, "only the input stream has bytes");
        LogWithFormat("has bytes available");
        ProcessInput();
        break;
    case CVUSocketStreamPair::HAS_SPACE_AVAILABLE:
        VU_REQUIRE(stream == CVUSocketStreamPair::OUTPUT, "only the output stream has space");
        LogWithFormat("has space available");
        // ProcessOutput does nothing unless this is set. With an empty queue it stays set, and the
        // next SendCommand can write at once.
        m_bHasSpaceAvailable = true;
        ProcessOutput();
        break;
    case CVUSocketStreamPair::ERROR_OCCURRED:
    {
        const CVUNetworkError error = m_streams->GetError(static_cast<CVUSocketStreamPair::STREAM>(stream));
        LogWithFormat("error %s %s", StreamName(stream), error.GetDescription().GetData());
        CloseWithError(&error);
        break;
    }
    // The end of either stream closes both, without an error, and output still queued is dropped.
    case CVUSocketStreamPair::END_ENCOUNTERED:
        LogWithFormat("EOF %s", StreamName(stream));
        CloseWithError(nullptr);
        break;
    default:
        VU_REQUIRE(false, "unknown stream event");
    }
}
