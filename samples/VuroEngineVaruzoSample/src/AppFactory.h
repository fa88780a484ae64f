#ifndef APPFACTORY_H
#define APPFACTORY_H

class CVUApp;

// Where the host obtains the sample application and its screen density. The
// window size and name are kept for platforms that use them; on Linux the
// name is the application's data folder and the window title.
class AppFactory
{
public:
    static CVUApp* Create();
    static int GetScreenDensity();
    static int GetWindowWidth();
    static int GetWindowHeight();
    static const char* GetWindowName();
};

#endif
