#ifndef VUINPUTINTERPRETER_H
#define VUINPUTINTERPRETER_H

#include "utility/VuTypes.h"

// The recent samples of one pointer gesture along one axis, kept in a fixed
// ring, and the release velocity measured from them. A slot whose time is 0
// counts as empty. Main thread only; recording and measuring allocate nothing.
class CVUInputInterpreter
{
public:
    static constexpr VU_UINT32 HISTORY_SIZE = 15;

    CVUInputInterpreter();
    virtual ~CVUInputInterpreter();

    // Empties the ring; continuing marks a gesture that caught a running
    // animated move (its first sample then counts for the velocity).
    void ResetMoveHistory(bool continuing);
    // Stores one sample and returns its distance to the previous one (0 with
    // fewer than two samples). Equal times are stored 1 ms apart.
    float RecordMove(float position, VU_UINT64 time);
    // Units per second, signed by the direction; writes the time span looked
    // at, the distance covered and the direction (-1, 0 or +1).
    VU_INT64 CalculateVelocity(VU_UINT64* elapsed, float* distance, VU_INT32* direction) const;
    // The slot of the k-th newest sample (k from -15 to -1, -1 the newest),
    // or -1 when there is no such sample.
    VU_INT32 GetMoveHistoryIndex(VU_INT32 k) const;
    // The newest sample's time; without samples a fatal assertion.
    VU_UINT64 GetLastMoveTime() const;
    void Dump() const;

    // Values below 0.5 become 0.5; the velocity cap is 5000 times this.
    void SetMaxVelocityCoeff(float coeff);
    float GetMaxVelocityCoeff() const { return m_fMaxVelocityCoeff; }

private:
    CVUInputInterpreter(const CVUInputInterpreter&) = delete;
    CVUInputInterpreter& operator=(const CVUInputInterpreter&) = delete;

    float m_fMaxVelocityCoeff;
    VU_UINT64 m_uMoveTimes[HISTORY_SIZE];
    float m_fMovePositions[HISTORY_SIZE];
    VU_UINT32 m_uNextSlot;
    VU_UINT64 m_uFirstMoveTime;
    bool m_bAwaitingFirstMove;
    bool m_bContinuing;
};

#endif
