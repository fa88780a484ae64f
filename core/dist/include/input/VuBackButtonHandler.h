#ifndef VUBACKBUTTONHANDLER_H
#define VUBACKBUTTONHANDLER_H

#include <vector>

// The process-wide registry of the objects that react to the system's back
// action. A press is offered to the listeners from the most recently added to
// the first, and stops at the first that handles it, so the innermost piece of
// interface gets the first chance. Static only; main thread only, no locks.
class CVUBackButtonHandler
{
public:
    // Taken as an additional base. Construction does not register the object;
    // destruction unregisters it.
    class Listener
    {
    public:
        virtual ~Listener();
        // True when the press was handled.
        virtual bool OnBackButtonPressed() = 0;
    };

    static void AddListener(Listener* listener);
    static void RemoveListener(Listener* listener);
    static void RemoveAllListeners();
    // Offers one back press; true when a listener handled it. The walk goes
    // over the listeners registered when the press began; one removed during
    // the walk is not asked, one added during it waits for the next press.
    static bool NotifyBackButtonPressed();

private:
    CVUBackButtonHandler() = delete;

    static std::vector<Listener*> m_pBackButtonListeners;
};

#endif
