/*
 * Reads the host's command line into an options object and supplies the usage and help texts.
 * Parse() walks the arguments once and leaves numbers and sizes to two helpers that check a value
 * before it is stored. Options are written as they are met, so a repeated option takes its last
 * value, and after a failure the earlier ones remain set. WantsWindow() then combines the chosen
 * mode with the display variable.
 */
#include "VuHostOptions_Linux.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

namespace
{
// A whole decimal number, nothing before or after it.
bool ParseNumber(const char* text, long& value)
{
    if (text == nullptr || *text == '\0')
        return false;
    char* end = nullptr;
    // strtol() reports overflow through errno but never clears it, so an old error would otherwise
    // reject a good number.
    errno = 0;
    value = strtol(text, &end, 10);
    // No digits at all leaves end at the start; trailing text leaves it on a character, as
    // "326dpi" does on the "d".
    return errno == 0 && end != text && *end == '\0';
}

bool ParseSize(const char* text, int& width, int& height)
{
    if (text == nullptr)
        return false;
    // Splits at the first "x": "750x1334" gives "750" and "1334", while "750x13x4" fails because
    // "13x4" is not a number.
    const char* x = strchr(text, 'x');
    if (x == nullptr)
        return false;
    const std::string first(text, x);
    long w = 0;
    long h = 0;
    if (!ParseNumber(first.c_str(), w) || !ParseNumber(x + 1, h))
        return false;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return false;
    // Written only after both numbers pass, so a bad size leaves the previous one in place. The
    // limit above also keeps the casts within int.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
}  // namespace

const char* CVUHostOptionsLinux::Usage()
{
    return "usage: [--headless | --window] [--size WxH] [--density DPI] [--assets DIR] "
           "[--automation-port N] [--automation-bind-all] [--verbose] [--help]";
}

const char* CVUHostOptionsLinux::Help()
{
    // The defaults quoted here are plain text, not taken from the options' initial values, so both
    // must be changed together.
    return "  --headless              no window, even when DISPLAY is set\n"
           "  --window                an X11 window (the start fails without a display)\n"
           "  --size WxH              the screen in pixels (default 750x1334)\n"
           "  --density DPI           dots per inch of the screen (default 326)\n"
           "  --assets DIR            the assets folder (default: assets/ beside the program)\n"
           "  --automation-port N     the automation server's port, 0 to 65535 (default 12345; 0 picks a free one)\n"
           "  --automation-bind-all   the automation server listens on every interface, not only loopback\n"
           "  --verbose               logs everything, down to debug lines (default: warnings, errors and\n"
           "                          the application's lifecycle)\n"
           "  --help                  prints this text and exits\n";
}

bool CVUHostOptionsLinux::Parse(int argc, const char* const* argv, CVUHostOptionsLinux& options,
                                std::string& error)
{
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i)
    {
        const std::string option = argv[i] != nullptr ? argv[i] : "";
        const bool hasValue = i + 1 < argc && argv[i + 1] != nullptr;
        if (option == "--help" || option == "-h")
        {
            options.bHelp = true;
            // Help ends the parsing at once: "--help --bogus" succeeds, while "--bogus --help"
            // fails on the first option.
            return true;
        }
        if (option == "--headless")
        {
            options.eMode = MODE_HEADLESS;
        }
        else if (option == "--window")
        {
            options.eMode = MODE_WINDOW;
        }
        else if (option == "--automation-bind-all")
        {
            options.bAutomationBindAll = true;
        }
        else if (option == "--verbose")
        {
            options.bVerbose = true;
        }
        else if (option == "--size" || option == "--density" || option == "--assets" ||
                 option == "--automation-port")
        {
            if (!hasValue)
            {
                error = option + " needs a value";
                return false;
            }
            // Advancing i consumes the value, so the loop does not read it as an option.
            const char* value = argv[++i];
            long number = 0;
            if (option == "--size")
            {
                if (!ParseSize(value, options.nWidth, options.nHeight))
                {
                    error = std::string("--size takes WxH with positive numbers, not '") + value + "'";
                    return false;
                }
            }
            else if (option == "--density")
            {
                if (!ParseNumber(value, number) || number <= 0 || number > 100000)
                {
                    error = std::string("--density takes a positive number, not '") + value + "'";
                    return false;
                }
                options.nDensity = static_cast<int>(number);
            }
            else if (option == "--assets")
            {
                if (*value == '\0')
                {
                    error = "--assets needs a folder";
                    return false;
                }
                // Lets the caller tell a folder named on the command line from the default.
                options.bAssetsGiven = true;
                options.assetsDirectory = value;
            }
            else
            {
                // Unlike the density, 0 is valid here and asks for a free port; 65535 is the
                // highest port number.
                if (!ParseNumber(value, number) || number < 0 || number > 65535)
                {
                    error = std::string("--automation-port takes a port from 0 to 65535, not '") + value + "'";
                    return false;
                }
                options.nAutomationPort = static_cast<int>(number);
            }
        }
        else
        {
            error = "unknown option '" + option + "'";
            return false;
        }
    }
    return true;
}

bool CVUHostOptionsLinux::WantsWindow(const char* displayVariable) const
{
    // An explicit --headless or --window overrides the display variable.
    if (eMode != MODE_AUTO)
        return eMode == MODE_WINDOW;
    // In automatic mode an empty variable counts as unset and means headless.
    return displayVariable != nullptr && *displayVariable != '\0';
}
