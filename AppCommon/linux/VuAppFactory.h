#ifndef VUAPPFACTORY_H
#define VUAPPFACTORY_H

class CVUApp;

// The application factory: each application program links in these two
// functions, and only the host calls them.
// A new application object; the caller owns it.
CVUApp* vu_create_app_from_factory();
// The application's screen density in dots per inch.
int vu_get_screen_density_from_factory();

#endif
