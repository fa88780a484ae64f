#ifndef VUCOMMANDCONNECTION_H
#define VUCOMMANDCONNECTION_H

#include "network/VuNetworkError.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

#include <cstdarg>
#include <cstddef>
#include <memory>
#include <set>
#include <vector>

class CVUCommandConnection;
class CVUSocketStreamPair;

// The domain of the errors a command connection raises itself.
extern const char* const kCVUCommandConnectionErrorDomain;

// The run-loop mode in which streams and listening sockets are served; the poll
// loop has no other.
extern const char* const kCVUDefaultRunLoopMode;

// What a command connection asks of its owner. The connection asks whether an
// operation is offered before each call and skips the call when it is not.
class CVUCommandConnectionDelegate
{
public:
    enum OPERATION
    {
        WILL_CLOSE_WITH_ERROR,
        PARSE_COMMAND_DATA,
        LOG_WITH_FORMAT
    };

    virtual ~CVUCommandConnectionDelegate() {}

    // By default the two required operations are offered and logging is not.
    virtual bool OffersOperation(OPERATION operation) const { return operation != LOG_WITH_FORMAT; }

    // The connection is closing; the error is the reason, or null for a plain end
    // of the input. Given at most once per connection.
    virtual void ConnectionWillCloseWithError(CVUCommandConnection* connection, const CVUNetworkError* error) = 0;
    // Given the unconsumed input (never empty): how many bytes from its start
    // form complete commands and are consumed, from 0 to the length.
    virtual size_t ConnectionParseCommandData(CVUCommandConnection* connection, const VU_UINT8* data,
                                              size_t length) = 0;
    // One of the connection's log lines, as a printf format and its arguments.
    virtual void ConnectionLogWithFormat(CVUCommandConnection* connection, const char* format, va_list arguments)
    {
    }
};

// One client connection of the socket server: a reading and a writing stream over
// an accepted socket, an input buffer and an output queue. It reads what arrives
// (one read per has-bytes event, straight into the input buffer), lets its delegate
// say how many of the buffered bytes are complete commands and drops those, queues
// outgoing commands and writes them in order as the socket takes them, and closes
// itself, telling its delegate, when the input ends, a stream fails or a buffer
// limit is reached. It adds no framing of its own.
//
// Everything runs on the thread of the poll loop (the main thread). Operations
// nest: the delegate's parse may send a reply and the reply's write may close the
// connection; every step after a nested call checks IsOpen(). The connection must
// outlive the poll callback that is running it: its owner releases a closed
// connection only after that callback has returned.
class CVUCommandConnection
{
public:
    // Error codes in kCVUCommandConnectionErrorDomain.
    enum ERROR_CODE
    {
        kCVUCommandConnectionErrorOutputBufferFull = 1,
        kCVUCommandConnectionErrorInputBufferFull = 2,
        kCVUCommandConnectionErrorOutputCommandTooLong = 3,
        kCVUCommandConnectionErrorInputUnexpected = 4,
        kCVUCommandConnectionErrorInputCommandTooLong = 5,
        kCVUCommandConnectionErrorInputCommandMalformed = 6
    };

    static constexpr VU_UINT64 DEFAULT_INPUT_BUFFER_CAPACITY = 16384;
    static constexpr VU_UINT64 DEFAULT_OUTPUT_BUFFER_CAPACITY = 2097152;

    // A connection on both streams of the pair (required); not open.
    explicit CVUCommandConnection(const std::shared_ptr<CVUSocketStreamPair>& streams);
    // A connection is closed before it goes; one still open is closed without
    // notice.
    ~CVUCommandConnection();

    // The error of the given code (1 to 6) with its message.
    static CVUNetworkError ErrorWithCode(ERROR_CODE code);

    // Makes the buffers, schedules the streams on the poll loop in every mode of
    // the mode set and opens them. Once per connection.
    void Open();
    // Logs "close" and closes without notice and without error.
    void Close();
    // Logs the error, then closes with notice.
    void CloseWithError(const CVUNetworkError* error);
    // Closes (when open): keeps the first error, tells the delegate first when
    // notify is set (once per connection), then closes both streams, which closes
    // the socket; queued output is dropped.
    void CloseWithErrorNotify(const CVUNetworkError* error, bool notify);

    // Queues one outgoing command (non-empty) and writes what the socket takes.
    // A command longer than the output capacity closes the connection with error
    // 3, one that does not fit behind the queued bytes with error 1; either way
    // nothing of it is queued. Bytes sent to a connection that is not open are
    // dropped.
    void SendCommand(const VU_UINT8* bytes, size_t length);
    void SendCommand(const std::vector<VU_UINT8>& bytes) { SendCommand(bytes.data(), bytes.size()); }

    // Offers one log line to the delegate.
    void LogWithFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    void LogWithFormatArguments(const char* format, va_list arguments);

    // The mode set; changes are ignored while the connection is open.
    void AddRunLoopMode(const CVUString& mode);
    void RemoveRunLoopMode(const CVUString& mode);
    std::set<CVUString> GetRunLoopModes() const { return m_runLoopModes; }

    bool IsOpen() const { return m_bOpen; }
    bool HasSpaceAvailable() const { return m_bHasSpaceAvailable; }

    CVUSocketStreamPair* GetInputStream() const { return m_streams.get(); }
    CVUSocketStreamPair* GetOutputStream() const { return m_streams.get(); }

    // The most unconsumed input and unwritten output held; 0 (the default) means
    // 16384 and 2097152 bytes at Open. Set before Open.
    VU_UINT64 GetInputBufferCapacity() const { return m_inputBufferCapacity; }
    void SetInputBufferCapacity(VU_UINT64 capacity);
    VU_UINT64 GetOutputBufferCapacity() const { return m_outputBufferCapacity; }
    void SetOutputBufferCapacity(VU_UINT64 capacity);

    CVUCommandConnectionDelegate* GetDelegate() const { return m_pDelegate; }
    void SetDelegate(CVUCommandConnectionDelegate* delegate) { m_pDelegate = delegate; }

    const CVUString& GetName() const { return m_name; }
    void SetName(const CVUString& name) { m_name = name; }

    // The error of the first close that had one ("no error" otherwise).
    const CVUNetworkError& GetError() const { return m_error; }

    // Bytes read and not yet consumed, and bytes queued and not yet written.
    size_t GetInputBufferLength() const { return m_inputLength; }
    size_t GetOutputBufferLength() const { return m_outputQueue.size() - m_outputHead; }

private:
    CVUCommandConnection(const CVUCommandConnection&) = delete;
    CVUCommandConnection& operator=(const CVUCommandConnection&) = delete;

    class StreamDelegate;

    // The stream callback (a stream and an event of the stream pair).
    void HandleStreamEvent(int stream, int event);
    void WillCloseWithError(const CVUNetworkError* error);
    size_t ParseCommandData(const VU_UINT8* data, size_t length);
    void ParseCommandsInBuffer();
    void ProcessInput();
    void ProcessOutput();
    void CloseWithCode(ERROR_CODE code);

    std::shared_ptr<CVUSocketStreamPair> m_streams;
    std::unique_ptr<StreamDelegate> m_pStreamDelegate;
    CVUCommandConnectionDelegate* m_pDelegate = nullptr;
    CVUString m_name;
    CVUNetworkError m_error;
    std::set<CVUString> m_runLoopModes;
    VU_UINT64 m_inputBufferCapacity = 0;
    VU_UINT64 m_outputBufferCapacity = 0;
    bool m_bOpen = false;
    bool m_bOpened = false;    // Open ran once; a connection is never opened again
    bool m_bNotified = false;  // the delegate heard of the close
    bool m_bHasSpaceAvailable = false;

    // The input buffer: its capacity, made at Open; the first m_inputLength bytes
    // are held.
    std::unique_ptr<VU_UINT8[]> m_inputBuffer;
    size_t m_inputLength = 0;
    // The output queue grows as commands arrive, up to the output capacity; the
    // bytes before m_outputHead are written.
    std::vector<VU_UINT8> m_outputQueue;
    size_t m_outputHead = 0;
};

#endif
