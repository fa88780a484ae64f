#ifndef VUBUFFERPOOL_H
#define VUBUFFERPOOL_H

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "thread/VuMutex.h"

// Leaves new elements uninitialised: a buffer that is sized and then read into at
// once would otherwise be written one more time with zeros.
template <class T>
struct CVUUninitialisedAllocator : std::allocator<T>
{
    template <class U>
    struct rebind
    {
        typedef CVUUninitialisedAllocator<U> other;
    };
    CVUUninitialisedAllocator() = default;
    template <class U>
    CVUUninitialisedAllocator(const CVUUninitialisedAllocator<U>&)
    {
    }
    template <class U>
    void construct(U* at)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// A bounded store of byte buffers handed back by their users and taken again for
// the next file of about the same size. Whole files read one after another (on the
// load threads, freed on the thread that used the result) would otherwise make the
// allocator return the memory to the system and fault it back for the next file.
// At most the given number of bytes is kept, no buffer larger than the given size,
// and buffers kept longer than the idle time unused are freed at the next access
// (or by Trim). Safe to use from any thread.
class CVUBufferPool
{
public:
    typedef std::vector<unsigned char, CVUUninitialisedAllocator<unsigned char> > Buffer;

    CVUBufferPool(size_t maxBytes, size_t maxBufferBytes, unsigned long long idleMicroseconds);
    ~CVUBufferPool();

    // Gives out a buffer of exactly size bytes, their values undefined: a kept one
    // large enough when there is one (the smallest such), else a new one.
    void Take(size_t size, Buffer* out);
    // Takes the buffer's memory back (the buffer is left empty); freed at once when
    // it would exceed the bounds.
    void Give(Buffer* buffer);
    // Frees every kept buffer.
    void Trim();

    size_t GetPooledBytes() const;
    size_t GetPooledCount() const;

    // The pool shared by the readers of whole container files: 16 MB, no buffer
    // over 1 MB, a buffer unused for 2 s freed (six load threads running ahead of
    // the thread that takes their results keep some 80 thumbnail containers alive).
    static CVUBufferPool& Shared();

private:
    CVUBufferPool(const CVUBufferPool&) = delete;
    CVUBufferPool& operator=(const CVUBufferPool&) = delete;

    struct Kept
    {
        Buffer buffer;
        unsigned long long givenAt;
    };
    // With the lock held: frees the buffers unused for longer than the idle time
    // (moved to the list, freed by the caller without the lock).
    void TakeStale(unsigned long long now, std::vector<Buffer>* stale);

    mutable CVUMutex m_mutex;
    std::vector<Kept> m_kept;
    size_t m_keptBytes;
    const size_t m_maxBytes;
    const size_t m_maxBufferBytes;
    const unsigned long long m_idleMicroseconds;
};

#endif
