/*
 * Gives the animating layout's state type an empty constructor and destructor.
 */
#include "layout/VuAnimatingLayoutState.h"

CVUAnimatingLayoutState::CVUAnimatingLayoutState() {}

CVUAnimatingLayoutState::~CVUAnimatingLayoutState() {}
