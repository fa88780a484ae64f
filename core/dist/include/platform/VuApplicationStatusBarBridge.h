/*
 * Declares the abstract call by which a status-bar choice reaches a platform subclass.
 */
#ifndef VUAPPLICATIONSTATUSBARBRIDGE_H
#define VUAPPLICATIONSTATUSBARBRIDGE_H

#include "platform/VuViewProperty.h"

// Applies a screen's status-bar preference.
class CVUApplicationStatusBarBridge
{
public:
    // Virtual so that deleting through this base runs the subclass's destructor.
    virtual ~CVUApplicationStatusBarBridge()
    {
    }
    virtual void SetStatusBarVisibility(VUViewProperty::StatusBar visibility) = 0;
};

#endif
