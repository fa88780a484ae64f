#ifndef TEXTTESTNODE_H
#define TEXTTESTNODE_H

#include "scenetree/VuTextSceneNode.h"

// A text node whose mesh step only counts its calls and fetches the layout,
// as the drawable kinds do before building their quads.
class CTestTextNode : public CVUTextSceneNode
{
public:
    void PrepareToDraw() override
    {
        ++m_prepareCount;
        GetTextLayout(CreateTextRenderInfo());
    }

    int m_prepareCount = 0;
};

#endif
