/*
 * Offers a back button press to registered listeners until one handles it. The overlay, a single
 * slot kept apart from the list, is asked first; then the list is asked from the newest entry to
 * the oldest. A listener's destructor takes it out of both places, so neither keeps a dangling
 * pointer. The list and the slot are shared by the whole process and have no locking here.
 */
#include "input/VuBackButtonHandler.h"
#include "input/VuBackButtonOverlay.h"

#include <algorithm>

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUBackButtonHandler";
}  // namespace

std::vector<CVUBackButtonHandler::Listener*> CVUBackButtonHandler::m_pBackButtonListeners;

namespace
{
CVUBackButtonHandler::Listener* g_pOverlay = nullptr;
}  // namespace

void VuSetBackButtonOverlay(CVUBackButtonHandler::Listener* listener)
{
    g_pOverlay = listener;
}

CVUBackButtonHandler::Listener* VuGetBackButtonOverlay()
{
    return g_pOverlay;
}

CVUBackButtonHandler::Listener::~Listener()
{
    // Also runs for listeners that were never added; removal ignores an unknown pointer without
    // logging.
    CVUBackButtonHandler::RemoveListener(this);
    if (g_pOverlay == this)
    {
        g_pOverlay = nullptr;
    }
}

void CVUBackButtonHandler::AddListener(Listener* listener)
{
    if (listener == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "No listener specified.");
        return;
    }
    std::vector<Listener*>& listeners = m_pBackButtonListeners;
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Cannot add the same listener twice.");
        return;
    }
    // Only a warning: the listener is still added, and as the newest it will be asked before the
    // others.
    if (!listeners.empty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_WARNING, "More than one listener is registered - this may not be desirable.");
    }
    listeners.push_back(listener);
}

void CVUBackButtonHandler::RemoveListener(Listener* listener)
{
    if (listener == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "No listener specified.");
        return;
    }
    std::vector<Listener*>& listeners = m_pBackButtonListeners;
    std::vector<Listener*>::iterator found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end())
    {
        listeners.erase(found);
    }
}

void CVUBackButtonHandler::RemoveAllListeners()
{
    // The overlay slot is separate and stays set.
    m_pBackButtonListeners.clear();
}

bool CVUBackButtonHandler::NotifyBackButtonPressed()
{
    if (g_pOverlay != nullptr && g_pOverlay->OnBackButtonPressed())
    {
        return true;
    }
    // A copy, so that listeners may add or remove others while being asked.
    const std::vector<Listener*> snapshot(m_pBackButtonListeners);
    // With A, then B registered, B is asked first. A listener added during this loop waits for the
    // next press.
    for (std::vector<Listener*>::const_reverse_iterator it = snapshot.rbegin(); it != snapshot.rend(); ++it)
    {
        const std::vector<Listener*>& live = m_pBackButtonListeners;
        // Compares addresses only, so an entry destroyed by an earlier callback is never
        // dereferenced.
        if (std::find(live.begin(), live.end(), *it) == live.end())
        {
            continue;  // removed (perhaps destroyed) meanwhile
        }
        if ((*it)->OnBackButtonPressed())
        {
            return true;
        }
    }
    return false;
}
