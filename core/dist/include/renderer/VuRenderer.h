#ifndef VURENDERER_H
#define VURENDERER_H

#include <vector>

#include "renderer/VuRenderAction.h"

// The scene renderer's interface. So far the execution of a draw list; the
// render state and the draw come with the back ends.
class IVURenderer
{
public:
    virtual ~IVURenderer() {}

    // Executes the actions from first to last.
    virtual void RenderNodes(const std::vector<CVURenderAction>& actions) = 0;
};

#endif
