#ifndef VUORTHOGRAPHICCAMERASCENENODE_H
#define VUORTHOGRAPHICCAMERASCENENODE_H

#include "scenetree/VuAbstractCameraSceneNode.h"

// A camera with a two-dimensional orthographic projection from its left,
// right, bottom and top planes (all 0 until set).
class CVUOrthographicCameraSceneNode : public CVUAbstractCameraSceneNode
{
    VU_DECLARE_RTTI(CVUOrthographicCameraSceneNode, CVUAbstractCameraSceneNode, VU_RTTI_INSTANTIABLE)

public:
    CVUOrthographicCameraSceneNode();
    virtual ~CVUOrthographicCameraSceneNode();

    // Each setter marks the projection dirty.
    void SetLeft(float left);
    void SetRight(float right);
    void SetBottom(float bottom);
    void SetTop(float top);
    float GetLeft() const { return m_fLeft; }
    float GetRight() const { return m_fRight; }
    float GetBottom() const { return m_fBottom; }
    float GetTop() const { return m_fTop; }

    virtual CVUString GetDumpTreeString() const override;
    virtual glm::mat4 CalculateProjectionMatrix() const override;

private:
    float m_fLeft;
    float m_fRight;
    float m_fBottom;
    float m_fTop;
};

#endif
