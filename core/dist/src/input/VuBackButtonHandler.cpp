#include "input/VuBackButtonHandler.h"

#include <algorithm>

#include "logging/VuLog.h"

namespace
{
const char* const LOG_TAG = "CVUBackButtonHandler";
}  // namespace

std::vector<CVUBackButtonHandler::Listener*> CVUBackButtonHandler::m_pBackButtonListeners;

CVUBackButtonHandler::Listener::~Listener()
{
    CVUBackButtonHandler::RemoveListener(this);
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
    m_pBackButtonListeners.clear();
}

bool CVUBackButtonHandler::NotifyBackButtonPressed()
{
    // A copy, so that listeners may add or remove others while being asked.
    const std::vector<Listener*> snapshot(m_pBackButtonListeners);
    for (std::vector<Listener*>::const_reverse_iterator it = snapshot.rbegin(); it != snapshot.rend(); ++it)
    {
        const std::vector<Listener*>& live = m_pBackButtonListeners;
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
