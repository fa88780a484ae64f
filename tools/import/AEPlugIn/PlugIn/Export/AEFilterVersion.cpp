#include "AEFilterVersion.h"

// Writable on purpose: tools that must produce or accept files of another
// format version may change them before reading or writing anything.
int AEFILTER_MAJOR_VERSION_NUMBER = 2;
int AEFILTER_MINOR_VERSION_NUMBER = 8;
