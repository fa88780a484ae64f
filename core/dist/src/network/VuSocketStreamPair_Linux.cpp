/*
 * Presents one socket descriptor as an input and an output stream and reports their events to a
 * delegate. Schedule registers the descriptor with a poll loop, whose callback OnPoll turns poll
 * bits into Deliver calls. A stream goes from unopened to open to closed, and once closed it
 * cannot be opened again. UpdateInterest derives what the loop waits for from the open flags and
 * m_bWantSpace, so it has to follow changes to them.
 */
#include "network/VuSocketStreamPair.h"

#include "platform/VuPollLoop.h"

#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

CVUSocketStreamPair::CVUSocketStreamPair(int fd) : m_fd(fd)
{
}

CVUSocketStreamPair::~CVUSocketStreamPair()
{
    // The loop must let go of the descriptor before it is closed, since the system may give the
    // same number to a new socket.
    Unschedule();
    if (m_fd >= 0 && m_bShouldCloseSocket)
        ::close(m_fd);
}

bool CVUSocketStreamPair::Schedule(CVUPollLoop& loop)
{
    if (m_fd < 0 || m_pLoop != nullptr)
        return false;
    // Registered with no interest at first: UpdateInterest adds the bits once m_pLoop is set, as
    // it returns early without a loop. The callback captures this, so the object must stay at its
    // address until Unschedule.
    if (!loop.Register(m_fd, 0, [this](int, VU_UINT32 events) { OnPoll(events); }))
        return false;
    m_pLoop = &loop;
    UpdateInterest();
    return true;
}

void CVUSocketStreamPair::Unschedule()
{
    if (m_pLoop == nullptr)
        return;
    m_pLoop->Unregister(m_fd);
    m_pLoop = nullptr;
}

void CVUSocketStreamPair::UpdateInterest()
{
    if (m_pLoop == nullptr)
        return;
    VU_UINT32 interest = 0;
    if (m_bOpen[INPUT])
        interest |= CVUPollLoop::VU_POLL_READ;
    // An idle socket polls writable all the time, so write interest is held only until space has
    // been reported once.
    if (m_bOpen[OUTPUT] && m_bWantSpace)
        interest |= CVUPollLoop::VU_POLL_WRITE;
    m_pLoop->SetInterest(m_fd, interest);
}

void CVUSocketStreamPair::Deliver(STREAM stream, EVENT event)
{
    if (m_pDelegate != nullptr)
        m_pDelegate->StreamHandleEvent(this, stream, event);
}

void CVUSocketStreamPair::Open(STREAM stream)
{
    if (m_bOpen[stream] || m_bClosed[stream] || m_fd < 0)
        return;
    m_bOpen[stream] = true;
    if (stream == OUTPUT)
        m_bWantSpace = true;
    UpdateInterest();
    Deliver(stream, OPEN_COMPLETED);
}

void CVUSocketStreamPair::Close(STREAM stream)
{
    if (m_bClosed[stream])
        return;
    m_bClosed[stream] = true;
    m_bOpen[stream] = false;
    const STREAM other = stream == INPUT ? OUTPUT : INPUT;
    // With m_bShouldCloseSocket set, closing either stream ends both. Without it the other stream
    // carries on and the descriptor is left open for its owner.
    if (m_bClosed[other] || m_bShouldCloseSocket)
    {
        // The first close ends the socket for both streams.
        Unschedule();
        if (m_bShouldCloseSocket && m_fd >= 0)
        {
            ::close(m_fd);
            m_fd = -1;
        }
        m_bOpen[other] = false;
        m_bClosed[other] = true;
    }
    else
    {
        UpdateInterest();
    }
}

ssize_t CVUSocketStreamPair::Read(VU_UINT8* buffer, size_t maxLength)
{
    if (!m_bOpen[INPUT])
    {
        m_error[INPUT] = CVUNetworkError::FromErrno(EBADF);
        return -1;
    }
    for (;;)
    {
        const ssize_t n = ::recv(m_fd, buffer, maxLength, 0);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return WOULD_BLOCK;
        m_error[INPUT] = CVUNetworkError::FromErrno(errno);
        return -1;
    }
}

ssize_t CVUSocketStreamPair::Write(const VU_UINT8* bytes, size_t length)
{
    if (!m_bOpen[OUTPUT])
    {
        m_error[OUTPUT] = CVUNetworkError::FromErrno(EBADF);
        return -1;
    }
    ssize_t result;
    for (;;)
    {
        // MSG_NOSIGNAL: a peer that has gone away makes this fail with EPIPE
        // instead of killing the process.
        const ssize_t n = ::send(m_fd, bytes, length, MSG_NOSIGNAL);
        if (n >= 0)
        {
            result = n;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
        {
            // A full send buffer counts as 0 bytes written, where Read answers WOULD_BLOCK.
            result = 0;
            break;
        }
        m_error[OUTPUT] = CVUNetworkError::FromErrno(errno);
        return -1;
    }
    // Each write that did not fail asks for one more HAS_SPACE_AVAILABLE, even when nothing
    // fitted.
    m_bWantSpace = true;
    UpdateInterest();
    return result;
}

void CVUSocketStreamPair::OnPoll(VU_UINT32 events)
{
    // Close can set m_fd to -1 during a delegate call, so the value is kept to compare with
    // afterwards.
    const int fd = m_fd;
    if (events & (CVUPollLoop::VU_POLL_ERROR | CVUPollLoop::VU_POLL_INVALID))
    {
        int error = 0;
        socklen_t size = sizeof(error);
        if ((events & CVUPollLoop::VU_POLL_INVALID) || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = EBADF;
        if (error == 0)
            error = EIO;
        const STREAM stream = m_bOpen[INPUT] ? INPUT : OUTPUT;
        m_error[stream] = CVUNetworkError::FromErrno(error);
        Deliver(stream, ERROR_OCCURRED);
        return;
    }
    if (m_bOpen[INPUT])
    {
        // Bytes first, even when the peer has hung up: the read that finds none
        // left reports the end.
        if (events & CVUPollLoop::VU_POLL_READ)
            Deliver(INPUT, HAS_BYTES_AVAILABLE);
        else if (events & CVUPollLoop::VU_POLL_HANGUP)
            Deliver(INPUT, END_ENCOUNTERED);
    }
    else if (m_bOpen[OUTPUT] && (events & CVUPollLoop::VU_POLL_HANGUP))
    {
        Deliver(OUTPUT, END_ENCOUNTERED);
        return;
    }
    // The delegate may have closed the streams meanwhile.
    if ((events & CVUPollLoop::VU_POLL_WRITE) && m_bOpen[OUTPUT] && m_bWantSpace && m_fd == fd)
    {
        // Cleared before the delegate runs: a Write inside the callback sets it again, and
        // clearing it afterwards would lose that request.
        m_bWantSpace = false;
        UpdateInterest();
        Deliver(OUTPUT, HAS_SPACE_AVAILABLE);
    }
}
