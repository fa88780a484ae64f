#ifndef VURECT_H
#define VURECT_H

// Plain rectangles and points of the engine's two-dimensional code.

// Pixel rectangle by origin and size; the field order is that of the GL
// scissor call.
struct VU_RECT_REL
{
    VU_RECT_REL() : x(0), y(0), width(0), height(0) {}
    VU_RECT_REL(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}

    int x;
    int y;
    int width;
    int height;
};

bool operator==(const VU_RECT_REL &left, const VU_RECT_REL &right);
bool operator!=(const VU_RECT_REL &left, const VU_RECT_REL &right);

// Float rectangle by origin and size.
struct VU_FLOAT_RECT_REL
{
    VU_FLOAT_RECT_REL() : x(0.0f), y(0.0f), width(0.0f), height(0.0f) {}
    VU_FLOAT_RECT_REL(float x_, float y_, float width_, float height_)
        : x(x_), y(y_), width(width_), height(height_)
    {
    }

    float x;
    float y;
    float width;
    float height;
};

// Integer rectangle by its edges.
struct VU_RECT
{
    int left;
    int top;
    int right;
    int bottom;
};

// Float rectangle by its edges; width is right - left, height bottom - top.
struct VU_FLOAT_RECT
{
    // Exact lexicographic order over (left, top, right, bottom), a strict weak
    // order for ordered containers (the text layout cache). Equality below is
    // tolerant; two rectangles may be == and still ordered by <.
    bool operator<(const VU_FLOAT_RECT &other) const;

    float left;
    float top;
    float right;
    float bottom;
};

// Each edge within FLT_EPSILON (both bounds included) of the other's.
bool operator==(const VU_FLOAT_RECT &left, const VU_FLOAT_RECT &right);
bool operator!=(const VU_FLOAT_RECT &left, const VU_FLOAT_RECT &right);

// A point or size in node units.
struct VU_POINT2D
{
    VU_POINT2D() : x(0.0f), y(0.0f) {}
    VU_POINT2D(float x_, float y_) : x(x_), y(y_) {}

    float x;
    float y;
};

struct VU_POINT
{
    int x;
    int y;
};

#endif
