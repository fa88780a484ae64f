#ifndef VUAEVIEWTEMPLATEPRIV_H
#define VUAEVIEWTEMPLATEPRIV_H

#include <map>

#include "asset/VuAssetTimelineSource.h"
#include "import/VuViewTemplate.h"

namespace aefilter
{
class AELayout;
}

// The state of one layout template: the parsed message (owned), the
// timeline sources by index, and what is copied out of the composition at
// construction (properties, view class name, child template names).
class CVUAEViewTemplatePriv
{
public:
    // Takes ownership of the layout.
    explicit CVUAEViewTemplatePriv(aefilter::AELayout* layout);
    virtual ~CVUAEViewTemplatePriv();

    virtual float GetDefaultCameraDistance() const;

    aefilter::AELayout* m_pLayout;
    std::map<unsigned int, CVUSharedPtr<CVUAssetTimelineSource> > m_timelineSources;
    CVUViewTemplate::PropertyMap m_properties;
    CVUString m_viewClassName;
    CVUViewTemplate::NameList m_childTemplateNames;

private:
    CVUAEViewTemplatePriv(const CVUAEViewTemplatePriv&) = delete;
    CVUAEViewTemplatePriv& operator=(const CVUAEViewTemplatePriv&) = delete;
};

#endif
