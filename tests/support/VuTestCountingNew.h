#ifndef VUTESTCOUNTINGNEW_H
#define VUTESTCOUNTINGNEW_H

// Replaces the program's operator new and delete (every form but the aligned
// ones) with ones that allocate with malloc and count the allocations each
// thread makes, so that a case can state how many a stretch of its own work
// makes, whatever other threads of the program do meanwhile. Include it from
// exactly one source file of a test program that replaces them nowhere else.
// Under AddressSanitizer the memory still comes from its malloc, and every
// block is released the way it was taken.

#include <cstdlib>
#include <new>

namespace vu_test_counting_new
{
inline unsigned long long& ThreadCount()
{
    static thread_local unsigned long long count = 0;
    return count;
}

inline void* Allocate(std::size_t size)
{
    ++ThreadCount();
    return std::malloc(size == 0 ? 1 : size);
}
}  // namespace vu_test_counting_new

// The heap allocations the calling thread has made so far.
inline unsigned long long VuTestThreadAllocations()
{
    return vu_test_counting_new::ThreadCount();
}

void* operator new(std::size_t size)
{
    if (void* p = vu_test_counting_new::Allocate(size))
    {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return vu_test_counting_new::Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return vu_test_counting_new::Allocate(size);
}

// The replaced operator new allocates with malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

#endif  // VUTESTCOUNTINGNEW_H
