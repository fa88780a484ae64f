#ifndef VALUESLOGCAPTURE_H
#define VALUESLOGCAPTURE_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "support/VuTestStderrCapture.h"

// Collects what the default log policy writes to standard error meanwhile
// (one line per message, " W/Tag: text").
using ValuesLogCapture = CVUTestStderrCapture;

#endif
