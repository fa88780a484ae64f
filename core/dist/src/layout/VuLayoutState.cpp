/*
 * Defines the constructor and destructor of CVULayoutState, both with empty bodies.
 */
#include "layout/VuLayoutState.h"

CVULayoutState::CVULayoutState() {}

CVULayoutState::~CVULayoutState() {}
