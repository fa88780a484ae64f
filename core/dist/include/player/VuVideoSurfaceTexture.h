#ifndef VUVIDEOSURFACETEXTURE_H
#define VUVIDEOSURFACETEXTURE_H

#include "player/VuVideoSurface.h"
#include "smartptr/VuSharedPtr.h"

class CVUMaterial;

// A surface whose pictures are drawn through its material: every node that
// shows the surface shares that one material. It reports its constructor's
// capability word with the six low bits set. A subclass prepares the material
// in InitMaterial and returns to its empty picture in Reset, which the player
// calls again each time it stops.
class CVUVideoSurfaceTexture : public CVUVideoSurface
{
public:
    explicit CVUVideoSurfaceTexture(unsigned int capabilities);
    ~CVUVideoSurfaceTexture() override;

    // InitMaterial with the surface's own material pointer, then Reset.
    void Init() override;

    const CVUSharedPtr<CVUMaterial>& GetMaterial() const { return m_pMaterial; }

    // May fill the material or replace the pointer.
    virtual void InitMaterial(CVUSharedPtr<CVUMaterial>& material) = 0;
    virtual void Reset() = 0;

private:
    CVUSharedPtr<CVUMaterial> m_pMaterial;
};

#endif
