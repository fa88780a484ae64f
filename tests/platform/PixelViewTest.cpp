#include <gtest/gtest.h>

#include "platform/PixelView.h"
#include "renderer/VuGL.h"
#include "support/VuTestGLContext.h"

// Its drawing clears the bound colour buffer to opaque grey.
TEST(PixelView, DrawingClearsToGrey)
{
    CVUTestGLContext* context = CVUTestGLContext::Shared();
    ASSERT_NE(nullptr, context);
    PixelView view(VuViewRect{0.0, 0.0, 64.0, 64.0});
    view.drawRect(view.frame());
    unsigned char pixel[4] = {};
    VuGLReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    VuGLClearColor(0.0f, 0.0f, 0.0f, 0.0f);  // the context's initial clear colour
    EXPECT_NEAR(51, pixel[0], 1);
    EXPECT_NEAR(51, pixel[1], 1);
    EXPECT_NEAR(51, pixel[2], 1);
    EXPECT_EQ(255, pixel[3]);
}
