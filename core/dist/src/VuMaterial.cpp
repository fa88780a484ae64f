#include "renderer/VuMaterial.h"

CVUMaterial::CVUMaterial() {}

CVUMaterial::~CVUMaterial() {}
