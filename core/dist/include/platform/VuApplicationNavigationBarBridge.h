#ifndef VUAPPLICATIONNAVIGATIONBARBRIDGE_H
#define VUAPPLICATIONNAVIGATIONBARBRIDGE_H

#include "platform/VuViewProperty.h"

// Applies a screen's navigation-bar preference. No platform here has one, so its
// locator always answers null.
class CVUApplicationNavigationBarBridge
{
public:
    virtual ~CVUApplicationNavigationBarBridge()
    {
    }
    virtual void SetNavigationBarVisibility(VUViewProperty::NavigationBar visibility) = 0;
};

#endif
