#ifndef VUTIMELINEKEYTIME_H
#define VUTIMELINEKEYTIME_H

#include <vector>

#include <glm/vec3.hpp>

#include "animation/VuVariant.h"
#include "utility/VuTypes.h"

class CVUTimeInterpolator;
class CVUTimelineKeyTimePriv;

// One key frame of a timeline track: a value at a point in time, the
// interpolation type of the stretch up to the next key, the key's After
// Effects ease values, and optional per-dimension time interpolators and
// per-axis spatial (cubic Bezier) interpolators. Playback reads the value, the
// absolute time and whether the key holds; the rest is kept for callers that
// ask for it. Built once, then only read.
class CVUTimelineKeyTime
{
public:
    // Interpolation types of a key.
    enum
    {
        INTERPOLATION_LINEAR = 0,
        INTERPOLATION_BEZIER = 1,
        INTERPOLATION_HOLD = 2
    };

    // After Effects ease of one value dimension.
    struct EASE
    {
        VU_FLOAT speedIn;
        VU_FLOAT influenceIn;
        VU_FLOAT speedOut;
        VU_FLOAT influenceOut;
    };

    // What a track creates a key time from.
    struct KEYTIME_SETUP
    {
        KEYTIME_SETUP()
            : interpolationType(INTERPOLATION_LINEAR), duration(0), spatialEaseIn(0.0f, 0.0f, 0.0f),
              spatialEaseOut(0.0f, 0.0f, 0.0f)
        {
        }

        // 0 linear, 1 Bezier, 2 hold.
        int interpolationType;
        // Milliseconds since the previous key of the track (the first key: since 0).
        VU_UINT64 duration;
        CVUVariant value;
        // One entry per value dimension.
        std::vector<EASE> easeList;
        glm::vec3 spatialEaseIn;
        glm::vec3 spatialEaseOut;
    };

    CVUTimelineKeyTime();
    virtual ~CVUTimelineKeyTime();

    // Copies value, interpolation type, duration and spatial tangents, and
    // appends the first three ease entries (a speed within float epsilon of 0
    // becomes 0.001). The absolute time and the interpolators stay. A null
    // setup changes nothing.
    void InitKeyTime(const KEYTIME_SETUP* setup);

    VU_UINT64 GetDuration() const;
    void SetDuration(VU_UINT64 duration);
    // Milliseconds from the start of the track; the track sets it.
    VU_UINT64 GetAbsoluteTime() const;
    void SetAbsoluteTime(VU_UINT64 time);
    int GetInterpolationType() const;
    const CVUVariant& GetKeyValue() const;
    // One dimension of a float, float vector or int value; 0 otherwise.
    VU_FLOAT GetKeyValueAsFloat(VU_UINT32 dimension) const;

    VU_UINT32 GetEaseDimensionCount() const;
    // The ease entry, or null when index is not below the count.
    const EASE* GetEase(VU_UINT32 index) const;
    const glm::vec3& GetSpatialEaseIn() const;
    const glm::vec3& GetSpatialEaseOut() const;

    // Stores an interpolator (null allowed) for dimension 0, 1 or 2, deleting
    // the one held before; the key owns it from then on. A dimension of 3 or
    // more does nothing and the interpolator stays the caller's.
    void SetTimeInterpolator(CVUTimeInterpolator* interpolator, VU_UINT32 dimension);
    // Null for a dimension above 2.
    CVUTimeInterpolator* GetTimeInterpolator(VU_UINT32 dimension) const;
    // Resets (without deleting) the interpolators of the dimensions below the
    // ease count.
    void ClearInterpolators();

    // Turns on the cubic Bezier curve through p0..p3 for one axis (0, 1 or 2;
    // another axis is a fatal assertion).
    void SetSpatialInterpolator(VU_FLOAT p0, VU_FLOAT p1, VU_FLOAT p2, VU_FLOAT p3, VU_UINT32 axis);

    // A float-vector key with axis 0's curve on gives the curves at u = t[0];
    // otherwise the blend from other's value toward this key's value, or this
    // key's value when other is null.
    void CalculateValue(const CVUTimelineKeyTime* other, const VU_FLOAT* t, VU_UINT32 count, CVUVariant& out) const;

    // Logs the three spatial interpolators at debug severity.
    void DumpSpatialInterpolatorData() const;

    // A byte estimate for memory accounting (the value not included).
    VU_INT32 GetApproximateSize() const;

private:
    CVUTimelineKeyTime(const CVUTimelineKeyTime&) = delete;
    CVUTimelineKeyTime& operator=(const CVUTimelineKeyTime&) = delete;

    CVUTimelineKeyTimePriv* m_pPriv;
};

#endif
