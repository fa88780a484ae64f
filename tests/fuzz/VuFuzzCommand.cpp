// Arbitrary bytes as one automation command as the socket server hands it on
// (the text up to the first NUL byte), handled by the automation server, which
// is never started: no socket is opened and the replies go nowhere.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "VuFuzzSupport.h"
#include "network/VuWebDriver.h"

namespace
{
CVUWebDriver& Driver()
{
    static CVUWebDriver* driver = new CVUWebDriver();
    return *driver;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    vufuzz::Engine::Get();
    Driver();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vufuzz::Engine& engine = vufuzz::Engine::Get();
    const void* nul = size != 0 ? std::memchr(data, 0, size) : nullptr;
    const size_t length = nul != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - data) : size;
    Driver().ReceiveCommand(nullptr, CVUString(reinterpret_cast<const char*>(data), static_cast<VU_UINT32>(length)));
    engine.EndInput();
    return 0;
}
