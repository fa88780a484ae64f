/*
 * Holds just the out-of-line destructor of CVUTextMarkupParser, whose body is empty.
 */
#include "utility/VuTextMarkupParser.h"

CVUTextMarkupParser::~CVUTextMarkupParser() {}
