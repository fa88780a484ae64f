/*
 * Starts a mesh with an identity transform and a default bounding box.
 */
#include "renderer/VuMesh.h"

CVUMesh::CVUMesh() : m_transform(1.0f), m_boundingBox() {}

CVUMesh::~CVUMesh() {}
