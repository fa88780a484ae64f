// A module with thread-local storage of its own, for loading with dlopen: the
// loader gives each thread that first touches the variable a block of dynamic
// TLS, allocated with malloc.
extern "C" void** VuTestDynamicTlsSlot()
{
    static thread_local void* s_slot = nullptr;
    return &s_slot;
}
