/*
 * Defines the view template's runtime type information and its empty constructor and destructor.
 */
#include "asset/VuAssetViewTemplate.h"

VU_DEFINE_RTTI(CVUAssetViewTemplate);

CVUAssetViewTemplate::CVUAssetViewTemplate() {}

CVUAssetViewTemplate::~CVUAssetViewTemplate() {}
