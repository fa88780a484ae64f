#ifndef VUBACKBUTTONOVERLAY_H
#define VUBACKBUTTONOVERLAY_H

#include "input/VuBackButtonHandler.h"

// The overlay over the whole application (the developer panel) hears a back
// press before every listener of CVUBackButtonHandler, without being one of
// them, so that it never competes with the application's own listener (and
// the handler's warning about a second listener never concerns it). One at a
// time; null removes it; a destroyed listener is forgotten. Main thread only.
void VuSetBackButtonOverlay(CVUBackButtonHandler::Listener* listener);
CVUBackButtonHandler::Listener* VuGetBackButtonOverlay();

#endif
