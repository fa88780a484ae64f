#ifndef VUTIMEINTERPOLATORPRIV_H
#define VUTIMEINTERPOLATORPRIV_H

// The absolute value as the easing formulas use it: value when it is not
// below 0, else -value (so -0 stays -0).
template <class T>
inline T VuEaseMagnitude(T value)
{
    return value < 0 ? -value : value;
}

#endif
