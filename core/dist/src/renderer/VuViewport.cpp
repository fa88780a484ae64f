/*
 * Holds a rectangle as integer position and size, all zero until set; values are stored unchecked,
 * and viewports are equal when all four numbers match.
 */
#include "renderer/VuViewport.h"

CVUViewport::CVUViewport() : m_x(0), m_y(0), m_width(0), m_height(0) {}

CVUViewport::CVUViewport(int x, int y, int width, int height) : m_x(x), m_y(y), m_width(width), m_height(height) {}

CVUViewport::~CVUViewport() {}

void CVUViewport::Init(int x, int y, int width, int height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

bool CVUViewport::operator==(const CVUViewport& other) const
{
    return m_x == other.m_x && m_y == other.m_y && m_width == other.m_width && m_height == other.m_height;
}
