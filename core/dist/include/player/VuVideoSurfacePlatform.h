#ifndef VUVIDEOSURFACEPLATFORM_H
#define VUVIDEOSURFACEPLATFORM_H

#include "player/VuVideoSurface.h"
#include "utility/VuRect.h"

// A surface that the platform draws outside the scene; the surface view tells
// it, on every update, the screen rectangle in pixels that the video covers.
// Claiming RENDER_TO_TEXTURE is a programming error that stops the process.
class CVUVideoSurfacePlatform : public CVUVideoSurface
{
public:
    explicit CVUVideoSurfacePlatform(unsigned int capabilities);
    ~CVUVideoSurfacePlatform() override;

    // x, y of the top-left corner, width and height, in screen pixels.
    virtual void SetVideoRectangle(const VU_RECT_REL& rectangle) = 0;
};

#endif
