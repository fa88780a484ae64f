#ifndef VUFRAMEBUFFERFACTORY_H
#define VUFRAMEBUFFERFACTORY_H

#include "asset/VuAssetFramebuffer.h"
#include "smartptr/VuSharedPtr.h"

// Makes framebuffer assets of a size, registered nowhere.
class CVUFramebufferFactory
{
public:
    CVUFramebufferFactory() {}
    CVUFramebufferFactory(const CVUFramebufferFactory&) {}

    static CVUSharedPtr<CVUAssetFramebuffer> CreateAsset(int width, int height);
};

#endif
