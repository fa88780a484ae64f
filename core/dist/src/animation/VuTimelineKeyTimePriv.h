#ifndef VUTIMELINEKEYTIMEPRIV_H
#define VUTIMELINEKEYTIMEPRIV_H

#include <vector>

#include <glm/vec3.hpp>

#include "animation/VuTimelineKeyTime.h"
#include "animation/VuVariant.h"

class CVUTimeInterpolator;

// The state of one key time.
class CVUTimelineKeyTimePriv
{
public:
    // The power form of one axis's cubic Bezier curve: A u^3 + B u^2 + C u + D.
    struct SpatialInterpolator
    {
        SpatialInterpolator() : on(false), a(0.0f), b(0.0f), c(0.0f), d(0.0f) {}

        bool on;
        VU_FLOAT a;
        VU_FLOAT b;
        VU_FLOAT c;
        VU_FLOAT d;
    };

    explicit CVUTimelineKeyTimePriv(CVUTimelineKeyTime* pPub);
    ~CVUTimelineKeyTimePriv();

    CVUTimelineKeyTime* m_pPub;
    int m_iInterpolationType;
    CVUVariant m_value;
    std::vector<CVUTimelineKeyTime::EASE> m_easeList;
    glm::vec3 m_spatialEaseIn;
    glm::vec3 m_spatialEaseOut;
    VU_UINT64 m_uDuration;
    VU_UINT64 m_uAbsoluteTime;
    // Owned, one per dimension.
    CVUTimeInterpolator* m_pTimeInterpolators[3];
    SpatialInterpolator m_spatialInterpolators[3];
};

#endif
