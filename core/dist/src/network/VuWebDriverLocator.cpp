/*
 * Creates the web driver on first request and hands out that same one until the lifecycle delete
 * queue, which gets the slot's address, disposes of it.
 */
#include "network/VuWebDriverLocator.h"

#include "framework/VuAppLifecycleDeleteQueue.h"
#include "network/VuWebDriver.h"

namespace
{
CVUWebDriver* s_pCachedWebDriver = nullptr;
}

CVUWebDriver* CVUWebDriverLocator::GetWebDriver()
{
    if (s_pCachedWebDriver != nullptr)
    {
        return s_pCachedWebDriver;
    }
    s_pCachedWebDriver = new CVUWebDriver();
    CVUAppLifecycleDeleteQueue::GetInstance()->Add(&s_pCachedWebDriver);
    return s_pCachedWebDriver;
}
