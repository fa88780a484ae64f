/*
 * Gives the timeline a constructor and destructor without steps of their own.
 */
#include "animation/VuTimeline.h"

CVUTimeline::CVUTimeline() {}

CVUTimeline::~CVUTimeline() {}
