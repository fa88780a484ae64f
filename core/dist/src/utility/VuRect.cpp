// Rectangle comparisons.

#include "utility/VuRect.h"

#include <cfloat>

bool operator==(const VU_RECT_REL &left, const VU_RECT_REL &right)
{
    return left.x == right.x && left.y == right.y && left.width == right.width && left.height == right.height;
}

bool operator!=(const VU_RECT_REL &left, const VU_RECT_REL &right)
{
    return !(left == right);
}

bool VU_FLOAT_RECT::operator<(const VU_FLOAT_RECT &other) const
{
    // A tolerant "less" (close fields passing the decision on) is no strict
    // weak order: a < b and b < a could both hold and corrupt a map. The
    // order is therefore exact; the tolerance belongs to == alone.
    if (left != other.left)
    {
        return left < other.left;
    }
    if (top != other.top)
    {
        return top < other.top;
    }
    if (right != other.right)
    {
        return right < other.right;
    }
    return bottom < other.bottom;
}

namespace
{
bool Close(float a, float b)
{
    return b - FLT_EPSILON <= a && a <= b + FLT_EPSILON;
}
} // namespace

bool operator==(const VU_FLOAT_RECT &left, const VU_FLOAT_RECT &right)
{
    return Close(left.left, right.left) && Close(left.top, right.top) && Close(left.right, right.right) &&
           Close(left.bottom, right.bottom);
}

bool operator!=(const VU_FLOAT_RECT &left, const VU_FLOAT_RECT &right)
{
    return !(left == right);
}
