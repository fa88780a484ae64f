// Loads the module named by its argument and touches the module's
// thread-local variable after laying out the heap so that the loader's block of
// dynamic TLS starts 16 bytes past a page boundary: the place where
// LeakSanitizer's bookkeeping of __tls_get_addr takes the 16 bytes before the
// block (the allocator's own chunk header) for a header of the C library and
// scans the range they seem to give. A block reachable only from the TLS is
// kept, and one block is leaked on purpose, so that a leak check which ran to
// its end reports exactly that block (77 bytes).
//
// Exit status: 2 when the module cannot be loaded, 3 when the block did not
// land at the page offset; otherwise what the leak check at exit makes of it.

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    void* module = dlopen(argv[1], RTLD_NOW);
    if (module == nullptr)
    {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 2;
    }
    using SlotFunction = void** (*)();
    SlotFunction slot = reinterpret_cast<SlotFunction>(dlsym(module, "VuTestDynamicTlsSlot"));
    if (slot == nullptr)
        return 2;
    // The loader asks malloc for as many bytes as the module's TLS (one
    // pointer); the allocator hands chunks of that size class out one after
    // another, 32 bytes apart. Allocate until the next one starts 16 bytes past
    // a page boundary.
    std::vector<void*> kept;
    kept.reserve(1 << 16);
    for (int i = 0; i < (1 << 16); ++i)
    {
        void* p = std::malloc(8);
        kept.push_back(p);
        if (((reinterpret_cast<std::uintptr_t>(p) + 32) & 4095) == 16)
            break;
    }
    void** tls = slot();
    const unsigned offset = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(tls) & 4095);
    std::fprintf(stderr, "dynamic TLS block at page offset %u\n", offset);
    if (offset != 16)
        return 3;
    *tls = std::malloc(100);
    // The leaked block: its only pointer is dropped at once.
    if (std::malloc(77) == nullptr)
        return 4;
    for (void* p : kept)
        std::free(p);
    return 0;
}
