#ifndef VUGPUEXPORTUTILITIES_H
#define VUGPUEXPORTUTILITIES_H

class CVUBitmap;
class CVURenderTarget;
class CVUViewport;

// Pixel read-back of render targets, for screenshots and inspection. Drawing
// thread, with the GL context current, between frames.
class CVUGPUExportUtilities
{
public:
    // The target's whole viewport, updating the screen around the read.
    static CVUBitmap* ReadPixels(const CVURenderTarget& target);
    // A new 32-bit bitmap of the rectangle, owned by the caller, or null when
    // the rectangle is larger than the target's framebuffer. Rows arrive bottom
    // row first and are not reordered; pixels are the bytes R, G, B, A. An
    // offscreen target's framebuffer is bound for the read and stays bound;
    // the screen is read from whatever framebuffer is bound. Under the null
    // back end the bitmap is green.
    static CVUBitmap* ReadPixels(const CVURenderTarget& target, const CVUViewport& viewport, bool updateScreen);
};

#endif
