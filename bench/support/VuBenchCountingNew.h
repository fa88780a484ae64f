#ifndef VUBENCHCOUNTINGNEW_H
#define VUBENCHCOUNTINGNEW_H

// Replaces the program's operator new with one that counts every heap
// allocation in g_allocations. Include it from exactly one source file of a
// benchmark program.

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<unsigned long long> g_allocations(0);
}

void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
    {
        return p;
    }
    throw std::bad_alloc();
}

// The replaced operator new allocates with malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

#endif
