#ifndef VUAPPLICATIONORIENTATIONBRIDGE_H
#define VUAPPLICATIONORIENTATIONBRIDGE_H

#include "platform/VuViewProperty.h"

// Applies a screen's orientation preference.
class CVUApplicationOrientationBridge
{
public:
    virtual ~CVUApplicationOrientationBridge()
    {
    }
    virtual void SetOrientation(VUViewProperty::Orientation orientation) = 0;
};

#endif
