#ifndef VUMATERIAL_H
#define VUMATERIAL_H

// What a mesh is drawn with: shader program, textures, colour and blend mode.
// So far only its default construction (no program, no textures) exists.
class CVUMaterial
{
public:
    CVUMaterial();
    virtual ~CVUMaterial();

private:
    CVUMaterial(const CVUMaterial&) = delete;
    CVUMaterial& operator=(const CVUMaterial&) = delete;
};

#endif
