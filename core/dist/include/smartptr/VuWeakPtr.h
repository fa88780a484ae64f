#ifndef VUWEAKPTR_H
#define VUWEAKPTR_H

// CVUWeakPtr is defined with CVUSharedPtr, which it promotes to.
#include "smartptr/VuSharedPtr.h"

#endif
