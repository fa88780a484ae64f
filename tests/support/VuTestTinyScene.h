#ifndef VUTESTTINYSCENE_H
#define VUTESTTINYSCENE_H

#include <vector>

#include "renderer/VuRenderAction.h"

class CVUSceneNode;
class CVUSurface;
class CVUTestEngine;

// A tiny scene of scene nodes made from the built-in assets, for the real
// frame tests and benchmarks, on a surface of width x height pixels:
//   R: a screen render target over the whole surface, cleared to opaque blue;
//   A: the left half of the bottom half, a 32 x 32 unit quad with
//      "PROGRAM_3D_RGB" and "CHECKERBOARD_TEXTURE" (nearest filtering);
//   B: the right half of the bottom half, a unit quad with "PROGRAM_3D_SOLID",
//      VuColor (1, 0, 0, 1) and opacity 0.2;
// and after the scene one geometry-batch rectangle over the top-left quarter
// of the top half (16 x 16 on 64 x 64) in opaque green. There is no camera:
// the world transforms map the quads straight onto clip space. The engine
// must have its framework; the surface becomes the application context's.
class CVUTestTinyScene
{
public:
    CVUTestTinyScene(CVUTestEngine& engine, int width, int height, bool flippedA = false);
    ~CVUTestTinyScene();

    // One frame: the tree's update, the draw dispatcher's GPU events, the
    // render-action list of R and the batch.
    void DrawFrame();
    // The parts of a frame, for measurements.
    void Update();
    void RenderList();
    void DrawBatch();

    // A new drawing surface in place of the one held (which is deleted), made
    // on whatever context is current now.
    void RecreateSurface();

    CVUSceneNode* GetRoot() const { return m_pRoot; }
    CVUSceneNode* GetA() const { return m_pA; }
    CVUSceneNode* GetB() const { return m_pB; }
    const std::vector<CVURenderAction>& GetList() const { return m_list; }
    CVUSurface* GetSurface() const { return m_pSurface; }

private:
    CVUTestTinyScene(const CVUTestTinyScene&) = delete;
    CVUTestTinyScene& operator=(const CVUTestTinyScene&) = delete;

    CVUTestEngine& m_engine;
    int m_nWidth;
    int m_nHeight;
    CVUSurface* m_pSurface;
    CVUSceneNode* m_pRoot;
    CVUSceneNode* m_pA;
    CVUSceneNode* m_pB;
    std::vector<CVURenderAction> m_list;
};

#endif
