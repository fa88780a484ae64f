#ifndef VUHOSTOPTIONS_LINUX_H
#define VUHOSTOPTIONS_LINUX_H

#include <string>

// The host's command-line options.
//   --headless                 no window, even when a display is set
//   --window                   an X11 window (fails the start without a display)
//   --size WxH                 the screen in pixels (default 750x1334)
//   --density DPI              dots per inch of the screen (default 326)
//   --assets DIR               the assets folder (default: beside the executable)
//   --automation-port N        0 to 65535; 0 lets the system pick a free port
//   --automation-bind-all      the automation server listens on every interface
//   --verbose                  every log line, down to debug (default: warnings,
//                              errors and the "Lifecycle" lines)
//   --help, -h                 prints the usage and the options, and exits with 0
struct CVUHostOptionsLinux
{
    enum MODE
    {
        MODE_AUTO,      // a window when DISPLAY is set, else headless
        MODE_HEADLESS,
        MODE_WINDOW
    };

    MODE eMode = MODE_AUTO;
    int nWidth = 750;
    int nHeight = 1334;
    int nDensity = 326;
    bool bAssetsGiven = false;
    std::string assetsDirectory;
    int nAutomationPort = 12345;
    bool bAutomationBindAll = false;
    bool bVerbose = false;
    // --help was given: the rest of the line is not read.
    bool bHelp = false;

    // Reads argv[1..argc-1]. False, with the reason in error, for an unknown
    // option, a missing value or a value out of range.
    static bool Parse(int argc, const char* const* argv, CVUHostOptionsLinux& options, std::string& error);

    // The one-line usage text (without a newline).
    static const char* Usage();
    // One line per option, each ending with a newline.
    static const char* Help();

    // Whether to open a window: asked for, or by default when a display is named.
    bool WantsWindow(const char* displayVariable) const;
};

#endif
