#ifndef VUNULLMATERIALFACTORY_H
#define VUNULLMATERIALFACTORY_H

#include "renderer/VuMaterialFactory.h"

// The null back end's material factory: objects that touch no GL.
class CVUNullMaterialFactory : public IVUMaterialFactory
{
public:
    CVUNullMaterialFactory();
    virtual ~CVUNullMaterialFactory();

    virtual CVUSharedPtr<IVUUniformBufferObject> CreateUniformBuffer() override;
};

#endif
