#ifndef VUCAMERACONTROLLER_H
#define VUCAMERACONTROLLER_H

#include <glm/vec3.hpp>

#include "utility/VuTypes.h"

class CVUAbstractCameraSceneNode;
class CVUSceneNode;

// Moves one camera of a scene, the dynamic camera, on the application's
// behalf: remembers its pose when taking it, centres it over a node at once or
// eases it there at a speed, scrolls it within a range around the last
// centring, and gives it its pose back. The scene manager holds one, runs its
// Update every frame while a camera is held and counts a move as a change.
// A camera without a target node looks at its own position plus (0, 0, -1).
// Main thread only.
class CVUCameraController
{
public:
    // A pose: camera position, the point looked at, and the up vector.
    struct CameraViewProperties
    {
        CameraViewProperties() : m_position(0.0f), m_target(0.0f), m_upVector(0.0f) {}
        glm::vec3 m_position;
        glm::vec3 m_target;
        glm::vec3 m_upVector;
    };

    // Which axes of the saved position a centring keeps; any other value
    // keeps none.
    enum CAMERA_CENTER_RULES : VU_INT32
    {
        CENTER_VERTICALLY = 0,
        CENTER_HORIZONTALLY = 1,
        CENTER_BOTH = 2
    };

    CVUCameraController();
    ~CVUCameraController();

    // Takes a camera (restoring one held before, with a warning), or with
    // null releases the current one.
    void SetDynamicCamera(CVUAbstractCameraSceneNode* camera);
    CVUAbstractCameraSceneNode* GetDynamicCamera() const { return m_pDynamicCamera; }
    // Puts the camera back to its saved pose at once; it stays taken.
    void RestoreDynamicCamera();
    // Eases back to the saved pose at the current speed; released on arrival.
    void ReleaseDynamicCamera();
    // A negative range is fatal.
    void SetDynamicCameraRange(VU_FLOAT range);
    // Places the camera over a node at once; destination and speed stay.
    void CenterCameraOn(CVUSceneNode* node, CAMERA_CENTER_RULES rule, const glm::vec3& offset);
    // Eases the camera over a node at speed scene units per second.
    void AnimateCenterCameraOn(CVUSceneNode* node, CAMERA_CENTER_RULES rule, VU_FLOAT speed,
                               const glm::vec3& offset);
    // Moves the camera at once, within the range around the last centring.
    void ScrollBy(const glm::vec3& delta);
    // Moves the destination, within the range.
    void AnimateScrollBy(const glm::vec3& delta);
    // The pose over a node; keepFlags bit 0 keeps the saved x, bit 1 y, bit 2 z.
    CameraViewProperties DefineCameraForTarget(CVUSceneNode* node, VU_UINT32 keepFlags);
    // One easing step on the frame time; true when the camera moved or was
    // released.
    bool Update();

private:
    CVUCameraController(const CVUCameraController&) = delete;
    CVUCameraController& operator=(const CVUCameraController&) = delete;

    glm::vec3 GetCameraTarget() const;
    void PlaceCamera(const glm::vec3& position, const glm::vec3& target);
    static void Fail(const char* message);

    CVUAbstractCameraSceneNode* m_pDynamicCamera;
    CameraViewProperties m_savedView;
    CameraViewProperties m_destinationView;
    VU_FLOAT m_fSpeed;
    VU_FLOAT m_fRange;
    CameraViewProperties m_referenceView;
};

#endif
