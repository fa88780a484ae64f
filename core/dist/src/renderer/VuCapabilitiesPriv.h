#ifndef VUCAPABILITIESPRIV_H
#define VUCAPABILITIESPRIV_H

#include "renderer/VuCapabilities.h"

// Base of the capability implementations; New picks the one of the selected
// back end.
class CVUCapabilitiesPriv
{
public:
    static CVUCapabilitiesPriv* New();

    CVUCapabilitiesPriv();
    virtual ~CVUCapabilitiesPriv();

    virtual void InitCapabilities();
    virtual const SVU_CAPS* GetDeviceCapabilities() const { return m_pDeviceCaps; }
    virtual const SVU_CAPS* GetAPICapabilities() const { return m_pAPICaps; }
    virtual CVUString GetCapsReport();
    virtual void LogCapsReport(const CVUString& path);

protected:
    SVU_CAPS* m_pDeviceCaps;
    SVU_CAPS* m_pAPICaps;
    SVU_CAPS m_deviceCaps;
    SVU_CAPS m_apiCaps;
    CVUString m_capsReport;

private:
    CVUCapabilitiesPriv(const CVUCapabilitiesPriv&) = delete;
    CVUCapabilitiesPriv& operator=(const CVUCapabilitiesPriv&) = delete;
};

// The null back end's capabilities: 8 texture units, nothing read from GL.
class CVUCapabilitiesNullPriv : public CVUCapabilitiesPriv
{
public:
    CVUCapabilitiesNullPriv();
    virtual ~CVUCapabilitiesNullPriv();

    virtual void InitCapabilities() override;
};

// What an OpenGL ES 2 context offers, read from CVUGL::CurrentAPI and the
// GL limits; the API record carries the ES 2.0 guaranteed minimums. Needs the
// GL entry points loaded and the context current.
class CVUCapabilitiesGL2ESPriv : public CVUCapabilitiesPriv
{
public:
    CVUCapabilitiesGL2ESPriv();
    virtual ~CVUCapabilitiesGL2ESPriv();

    virtual void InitCapabilities() override;
};

#endif
