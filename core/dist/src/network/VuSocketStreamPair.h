#ifndef VUSOCKETSTREAMPAIR_H
#define VUSOCKETSTREAMPAIR_H

#include "network/VuNetworkError.h"
#include "utility/VuTypes.h"

#include <sys/types.h>

#include <cstddef>

class CVUPollLoop;

// A reading and a writing byte stream over one connected, non-blocking socket,
// driven by the poll loop. It reports the five stream events to its delegate:
// open completed (once per stream, when it is opened), has bytes available
// (readable, also when the peer hung up with bytes still pending), has space
// available (edge-wise: once after the output stream opens and once after each
// write, when the socket takes bytes again; a writable socket is not polled
// otherwise), error occurred (with the socket's pending error) and end
// encountered (the peer hung up and nothing is left to read).
class CVUSocketStreamPair
{
public:
    enum STREAM
    {
        INPUT = 0,
        OUTPUT = 1
    };

    enum EVENT
    {
        OPEN_COMPLETED = 1,
        HAS_BYTES_AVAILABLE,
        HAS_SPACE_AVAILABLE,
        ERROR_OCCURRED,
        END_ENCOUNTERED
    };

    // What Read returns when the socket has nothing to read yet.
    static const ssize_t WOULD_BLOCK = -2;

    class Delegate
    {
    public:
        virtual ~Delegate() {}
        virtual void StreamHandleEvent(CVUSocketStreamPair* streams, STREAM stream, EVENT event) = 0;
    };

    // Streams over the socket, neither open; the socket stays open when they
    // close unless SetShouldCloseNativeSocket(true) is given.
    explicit CVUSocketStreamPair(int fd);
    // Leaves the poll loop; closes the socket when the streams own it and have not
    // closed it yet.
    ~CVUSocketStreamPair();

    int GetDescriptor() const { return m_fd; }
    void SetDelegate(Delegate* delegate) { m_pDelegate = delegate; }
    // Whether closing the streams closes the socket (both streams share it).
    void SetShouldCloseNativeSocket(bool close) { m_bShouldCloseSocket = close; }
    bool GetShouldCloseNativeSocket() const { return m_bShouldCloseSocket; }

    // Makes the streams' events arrive from the loop's passes; false when the
    // socket is already closed or the loop refuses it.
    bool Schedule(CVUPollLoop& loop);
    void Unschedule();
    bool IsScheduled() const { return m_pLoop != nullptr; }

    // Opens one stream and reports "open completed" for it.
    void Open(STREAM stream);
    // Closes one stream; the first close takes the socket out of the loop and
    // closes it when the streams own it. Closing a closed stream does nothing.
    void Close(STREAM stream);
    bool IsOpen(STREAM stream) const { return m_bOpen[stream]; }

    // One recv into the buffer: the bytes read, 0 at the end of the input,
    // WOULD_BLOCK when nothing is there yet, or -1 on failure (GetError(INPUT)).
    ssize_t Read(VU_UINT8* buffer, size_t maxLength);
    // One send of the bytes, never raising SIGPIPE: the bytes taken, 0 when the
    // socket has no room yet, or -1 on failure (GetError(OUTPUT)). Asks for the
    // next has-space event either way.
    ssize_t Write(const VU_UINT8* bytes, size_t length);

    // The stream's last error ("no error" when it had none).
    const CVUNetworkError& GetError(STREAM stream) const { return m_error[stream]; }

private:
    CVUSocketStreamPair(const CVUSocketStreamPair&) = delete;
    CVUSocketStreamPair& operator=(const CVUSocketStreamPair&) = delete;

    void OnPoll(VU_UINT32 events);
    void UpdateInterest();
    void Deliver(STREAM stream, EVENT event);

    int m_fd;
    CVUPollLoop* m_pLoop = nullptr;
    Delegate* m_pDelegate = nullptr;
    bool m_bShouldCloseSocket = false;
    bool m_bOpen[2] = {false, false};
    bool m_bClosed[2] = {false, false};
    // The output stream waits for room (after opening and after each write).
    bool m_bWantSpace = false;
    CVUNetworkError m_error[2];
};

#endif
