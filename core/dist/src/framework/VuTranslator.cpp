/*
 * Defines the translator base's destructor out of line, with nothing to release.
 */
#include "framework/VuTranslator.h"

CVUTranslator::~CVUTranslator() {}
