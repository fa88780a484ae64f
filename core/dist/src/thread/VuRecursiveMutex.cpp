/*
 * Sets up a mutex that its holder may lock again.
 */
#include "thread/VuMutex.h"

CVURecursiveMutex::CVURecursiveMutex() : CVUMutex(VU_MUTEX_MODE_RECURSIVE)
{
}
