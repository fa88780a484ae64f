#include "VuRenderSystemPriv.h"

#include "renderer/VuNullMaterialFactory.h"

CVURenderSystemPriv::CVURenderSystemPriv() : m_pMaterialFactory(new CVUNullMaterialFactory()) {}

CVURenderSystemPriv::~CVURenderSystemPriv()
{
    delete m_pMaterialFactory;
    m_pMaterialFactory = nullptr;
}
