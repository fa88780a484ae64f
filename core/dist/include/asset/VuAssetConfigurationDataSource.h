#ifndef VUASSETCONFIGURATIONDATASOURCE_H
#define VUASSETCONFIGURATIONDATASOURCE_H

#include "utility/VuTypes.h"

class CVUScreen;

// Where the qualifier configurations read the screen and the surface size. By
// default the application context answers; an installed custom instance takes
// its place.
class CVUAssetConfigurationDataSource
{
public:
    virtual ~CVUAssetConfigurationDataSource()
    {
    }

    // Deletes the installed instance and installs this one (null returns to the
    // application context's answers). The class owns the instance.
    static void SetCustomInstance(CVUAssetConfigurationDataSource* instance);

    static const CVUScreen* GetScreen();
    static VU_INT16 GetSurfaceWidth();
    static VU_INT16 GetSurfaceHeight();

protected:
    virtual const CVUScreen* GetScreenImpl() = 0;
    virtual VU_INT16 GetSurfaceWidthImpl() = 0;
    virtual VU_INT16 GetSurfaceHeightImpl() = 0;

private:
    static CVUAssetConfigurationDataSource* m_pAssetConfigurationDataSource;
};

#endif
