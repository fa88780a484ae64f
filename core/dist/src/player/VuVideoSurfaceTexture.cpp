/*
 * Base for surfaces that deliver their picture through a material, created empty with the object.
 * Init has InitMaterial set it up and then calls Reset.
 */
#include "player/VuVideoSurfaceTexture.h"

#include "renderer/VuMaterial.h"

namespace
{
const unsigned int TEXTURE_SURFACE_CAPABILITIES = 0x3F;
}  // namespace

CVUVideoSurfaceTexture::CVUVideoSurfaceTexture(unsigned int capabilities)
    : CVUVideoSurface(capabilities | TEXTURE_SURFACE_CAPABILITIES), m_pMaterial(new CVUMaterial())
{
}

CVUVideoSurfaceTexture::~CVUVideoSurfaceTexture() {}

void CVUVideoSurfaceTexture::Init()
{
    InitMaterial(m_pMaterial);
    Reset();
}
