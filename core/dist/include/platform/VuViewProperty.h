#ifndef VUVIEWPROPERTY_H
#define VUVIEWPROPERTY_H

// Screen preferences that the application keeps as defaults and the orientation
// and status-bar bridges apply.
namespace VUViewProperty
{
enum Orientation
{
    ORIENTATION_LANDSCAPE = 0,         // landscape, either side
    ORIENTATION_PORTRAIT = 1,          // portrait, either way up
    ORIENTATION_ANY = 2,
    ORIENTATION_LANDSCAPE_RIGHT = 3,
    ORIENTATION_LANDSCAPE_LEFT = 4,
    ORIENTATION_PORTRAIT_UPRIGHT = 5,
    ORIENTATION_ANY_BUT_UPSIDE_DOWN = 6
};

// 1 hides the status bar; any other value shows it.
enum StatusBar
{
    STATUS_BAR_SHOWN = 0,
    STATUS_BAR_HIDDEN = 1
};

// Compared for equality only; displayed by the status bar's rule.
enum NavigationBar
{
    NAVIGATION_BAR_SHOWN = 0,
    NAVIGATION_BAR_HIDDEN = 1
};

// True for the landscape values 0, 3 and 4.
inline bool IsLandscape(Orientation orientation)
{
    return orientation == ORIENTATION_LANDSCAPE || orientation == ORIENTATION_LANDSCAPE_RIGHT ||
           orientation == ORIENTATION_LANDSCAPE_LEFT;
}

// True for the portrait values 1 and 5.
inline bool IsPortrait(Orientation orientation)
{
    return orientation == ORIENTATION_PORTRAIT || orientation == ORIENTATION_PORTRAIT_UPRIGHT;
}

// The status bar is hidden exactly when the value is 1.
inline bool IsStatusBarHidden(int value)
{
    return value == STATUS_BAR_HIDDEN;
}

// The navigation bar reads by the same rule as the status bar.
inline bool IsNavigationBarHidden(int value)
{
    return value == NAVIGATION_BAR_HIDDEN;
}
}  // namespace VUViewProperty

#endif
