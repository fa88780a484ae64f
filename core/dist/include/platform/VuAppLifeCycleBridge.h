#ifndef VUAPPLIFECYCLEBRIDGE_H
#define VUAPPLIFECYCLEBRIDGE_H

#include "signal/VuCourse.h"
#include "signal/VuSignal.h"

// Turns the platform's foreground and background reports into engine signals.
// A foreground report on an initialised application is delivered on the next
// frame-clock update; a background report first delivers a pending foreground.
// A slot may delete the bridge: a report it interrupts goes no further.
class CVUAppLifeCycleBridge
{
public:
    CVUAppLifeCycleBridge();
    // Drops a pending foreground report, so that it cannot reach a later application.
    ~CVUAppLifeCycleBridge();

    void OnForegroundEntered();
    void OnBackgroundEntered();

    CVUSignal<> ForegroundEntered;
    CVUSignal<> BackgroundEntered;

private:
    CVUAppLifeCycleBridge(const CVUAppLifeCycleBridge&) = delete;
    CVUAppLifeCycleBridge& operator=(const CVUAppLifeCycleBridge&) = delete;

    CVUCourse m_course;
};

#endif
