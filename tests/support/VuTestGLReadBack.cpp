/*
 * Reads a texture's texels by attaching its level 0 to a temporary framebuffer, then restores the
 * earlier binding.
 */
#include "support/VuTestGLReadBack.h"

#include "renderer/VuGL.h"

std::vector<unsigned int> VuTestReadBackTexture(unsigned int texture, int width, int height)
{
    GLint previous = 0;
    VuGLGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    VuGLGenFramebuffers(1, &framebuffer);
    VuGLBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    VuGLFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The vector starts zeroed, which is the result when the framebuffer is incomplete and the
    // read is skipped.
    std::vector<unsigned int> texels(static_cast<size_t>(width) * height);
    if (VuGLCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        VuGLReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    VuGLBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    VuGLDeleteFramebuffers(1, &framebuffer);
    return texels;
}
