// The entry point of an application program: the host runs the application that
// the program's factory makes.
#include "VuHostVersion_Linux.h"
#include "VuHost_Linux.h"

#ifndef VU_HOST_APP_NAME
#error "VU_HOST_APP_NAME (the application's name) is set by the build"
#endif

int main(int argc, char** argv)
{
    const CVUHostBuildInfoLinux info = {VU_HOST_APP_NAME, VU_HOST_BUNDLE_SHORT_VERSION_STRING, VU_HOST_BUNDLE_VERSION};
    return VuHostMain(argc, argv, info);
}
