#ifndef VURECURSIVEMUTEX_H
#define VURECURSIVEMUTEX_H

// CVURecursiveMutex is declared with CVUMutex.
#include "thread/VuMutex.h"

#endif
