#ifndef VUAUTOMUTEX_H
#define VUAUTOMUTEX_H

// CVUAutoMutex is declared with CVUMutex.
#include "thread/VuMutex.h"

#endif
