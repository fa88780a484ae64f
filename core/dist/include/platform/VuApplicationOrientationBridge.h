#ifndef VUAPPLICATIONORIENTATIONBRIDGE_H
#define VUAPPLICATIONORIENTATIONBRIDGE_H

#include "platform/VuViewProperty.h"

// The platform's application of a screen's orientation request: which interface
// orientations are allowed, and whether the interface must turn.
class CVUApplicationOrientationBridge
{
public:
    // What a request means at a status-bar orientation S and a device
    // orientation D (interface orientations: 1 portrait, 2 upside down, 3
    // landscape right, 4 landscape left).
    struct Decision
    {
        unsigned long mask;  // bit n allows interface orientation n
        long target;         // the orientation to turn to when forced
        bool force;          // whether a rotation must be forced
    };

    virtual ~CVUApplicationOrientationBridge() {}
    virtual void SetOrientation(VUViewProperty::Orientation orientation) = 0;

    // The request table, the same on every platform.
    static Decision Decide(VUViewProperty::Orientation request, long statusBar, long device)
    {
        Decision decision = {30ul, statusBar, false};
        const bool sPortrait = statusBar == 1 || statusBar == 2;
        const bool sLandscape = statusBar == 3 || statusBar == 4;
        switch (request)
        {
        case VUViewProperty::ORIENTATION_LANDSCAPE:
            decision.mask = 24;
            decision.target = sLandscape ? statusBar : (device == 4 ? 4 : 3);
            break;
        case VUViewProperty::ORIENTATION_PORTRAIT:
            decision.mask = 6;
            decision.target = sPortrait ? statusBar : (device == 2 ? 2 : 1);
            break;
        case VUViewProperty::ORIENTATION_ANY:
            decision.mask = 30;
            break;
        case VUViewProperty::ORIENTATION_LANDSCAPE_RIGHT:
            decision.mask = 8;
            decision.target = 3;
            break;
        case VUViewProperty::ORIENTATION_LANDSCAPE_LEFT:
            decision.mask = 16;
            decision.target = 4;
            break;
        case VUViewProperty::ORIENTATION_PORTRAIT_UPRIGHT:
            decision.mask = 2;
            decision.target = 1;
            break;
        case VUViewProperty::ORIENTATION_ANY_BUT_UPSIDE_DOWN:
            decision.mask = 26;
            decision.target = statusBar == 2 ? 1 : statusBar;
            break;
        default:
            return decision;  // not a request: every orientation, nothing forced
        }
        decision.force = (VUViewProperty::IsLandscape(request) && sPortrait) ||
                         (VUViewProperty::IsPortrait(request) && sLandscape) ||
                         (request == VUViewProperty::ORIENTATION_LANDSCAPE_LEFT && statusBar != 4) ||
                         (request == VUViewProperty::ORIENTATION_LANDSCAPE_RIGHT && statusBar != 3) ||
                         (request == VUViewProperty::ORIENTATION_PORTRAIT_UPRIGHT && statusBar != 1);
        return decision;
    }
};

#endif
