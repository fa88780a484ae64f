/*
 * Copies the view class name, properties and child template names out of a parsed layout once, at
 * construction. The default camera distance is instead read from the message on each call, so the
 * layout, which this object owns, lives until the destructor.
 */
#include "import/VuAEViewTemplatePriv.h"

#include <cstring>

#include "AEFilter.pb.h"

namespace
{
// Layout text is taken up to its first NUL byte.
CVUString TextOf(const std::string& text)
{
    // The size bounds the scan: "ab", NUL, "cd" gives length 2.
    return CVUString(text.c_str(), static_cast<VU_UINT32>(strnlen(text.c_str(), text.size())));
}
}  // namespace

CVUAEViewTemplatePriv::CVUAEViewTemplatePriv(aefilter::AELayout* layout) : m_pLayout(layout)
{
    // Without a layout the copied fields stay empty.
    if (m_pLayout == nullptr)
    {
        return;
    }
    const aefilter::AEComposition& comp = m_pLayout->activecomp();
    if (comp.has_classname())
    {
        m_viewClassName = TextOf(comp.classname());
    }
    for (int i = 0; i < comp.properties_size(); ++i)
    {
        // The first value of a key stays.
        m_properties.insert(std::make_pair(TextOf(comp.properties(i).key()), TextOf(comp.properties(i).value())));
    }
    for (int i = 0; i < comp.childtemplates_size(); ++i)
    {
        m_childTemplateNames.push_back(TextOf(comp.childtemplates(i)));
    }
}

CVUAEViewTemplatePriv::~CVUAEViewTemplatePriv()
{
    delete m_pLayout;
}

float CVUAEViewTemplatePriv::GetDefaultCameraDistance() const
{
    return m_pLayout != nullptr ? m_pLayout->activecomp().defaultcameradistance() : 0.0f;
}
