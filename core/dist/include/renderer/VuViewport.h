#ifndef VUVIEWPORT_H
#define VUVIEWPORT_H

#include "utility/VuTypes.h"

// Pixel rectangle of a framebuffer in GL window coordinates (origin at the
// lower left): x, y, width, height.
class CVUViewport
{
public:
    CVUViewport();
    CVUViewport(int x, int y, int width, int height);
    virtual ~CVUViewport();

    void Init(int x, int y, int width, int height);

    int GetX() const { return m_x; }
    int GetY() const { return m_y; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    bool operator==(const CVUViewport& other) const;
    bool operator!=(const CVUViewport& other) const { return !(*this == other); }

private:
    VU_INT32 m_x;
    VU_INT32 m_y;
    VU_INT32 m_width;
    VU_INT32 m_height;
};

#endif
