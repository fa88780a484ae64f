/*
 * Builds a two-quad scene tree with its own surface and draws it frame by frame through the
 * framework's global services. The constructor makes the surface and sets it in the application
 * context, then builds the root with its screen target and the two children. DrawFrame then
 * updates the tree, runs the engine's frame, renders the list collected from the root and adds the
 * batch rectangle. The parts can be called one by one, but RenderList collects from the tree as
 * the last Update left it.
 */
#include "support/VuTestTinyScene.h"

#include <glm/vec4.hpp>

#include "asset/VuAssetDecoderPNG.h"
#include "asset/VuAssetLoader.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "renderer/VuGeometryBatch.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderer.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuScreenRenderTarget.h"
#include "renderer/VuSurface.h"
#include "renderer/VuUniformBufferId.h"
#include "renderer/VuUniformBufferObject.h"
#include "scenetree/VuSceneNode.h"
#include "support/VuTestEngine.h"

namespace
{
CVUSharedPtr<CVUAsset> BuiltIn(const char* name)
{
    return CVUFramework::GetInstance()->GetAssetManager()->GetAsset(name);
}

// A node with a w x h unit quad whose world transform maps the quad onto the
// clip-space rectangle from (x0, y0) of size (sx, sy).
CVUSceneNode* QuadNode(const char* name, float w, float h, bool flipped, float x0, float y0, float sx, float sy,
                       const char* program)
{
    CVUSceneNode* node = new CVUSceneNode();
    node->SetName(name);
    node->SetMesh(CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(w, h, flipped));
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    material->SetShaderProgram(BuiltIn(program).DynamicCast<CVUAssetShaderProgram>());
    // Slot 0 is the one the constructor reads back with GetMaterial(0) to give A its texture and B
    // its colour.
    node->SetMaterial(material, 0);
    node->SetPosition(x0, y0, 0.0f);
    // Dividing by the mesh size cancels it: a side of 32 units stretched to 1 clip unit gets the
    // scale 1/32. Clip space is 2 units wide, so on a 64 x 64 surface such a quad covers 32 x 32
    // pixels, one unit to a pixel.
    node->SetScale(sx / w, sy / h, 1.0f);
    return node;
}
}  // namespace

// The engine is held by reference and used again in DrawFrame, so it must still exist at each of
// those calls. flippedA reaches A's mesh only; B is made unflipped either way.
CVUTestTinyScene::CVUTestTinyScene(CVUTestEngine& engine, int width, int height, bool flippedA)
    : m_engine(engine), m_nWidth(width), m_nHeight(height), m_pSurface(nullptr), m_pRoot(nullptr), m_pA(nullptr),
      m_pB(nullptr)
{
    // The batch's font is a PNG carried in the program; the application's
    // framework stage would have added the decoder.
    CVUFramework::GetInstance()->GetAssetLoader()->AddDecoder(new CVUAssetDecoderPNG());
    CVUSurface::Config config = {width, height, 32, false, nullptr};
    m_pSurface = CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE);
    CVUAppContext::GetInstance()->SetSurface(m_pSurface);

    m_pRoot = new CVUSceneNode();
    m_pRoot->SetName("R");
    CVUSharedPtr<CVURenderTarget> target(CVURenderTarget::CreateScreenTarget(CVUViewport(0, 0, width, height)));
    target->SetClearColor(CVUColor(0.0f, 0.0f, 1.0f, 1.0f));
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
    m_pRoot->SetRenderTarget(target);

    m_pA = QuadNode("A", 32.0f, 32.0f, flippedA, -1.0f, -1.0f, 1.0f, 1.0f, CVUAssetManager::VU_PROGRAM_3D_RGB);
    CVUSharedPtr<CVUAssetTextureBase> checkerboard =
        BuiltIn(CVUAssetManager::VU_CHECKERBOARD_TEXTURE).DynamicCast<CVUAssetTextureBase>();
    if (checkerboard)
        checkerboard->SetMinificationFilter(CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST,
                                            CVUAssetTextureBase::VU_MIN_MAG_FILTER_NEAREST);
    m_pA->GetMaterial(0)->SetTexture(0, checkerboard, static_cast<VU_FLOAT*>(nullptr));
    m_pA->SetOpacity(1.0f);

    // A spans x from -1 to 0 and B starts at 0, so the two share an edge without overlapping, and
    // B's low opacity is seen against the clear colour, not against A.
    m_pB = QuadNode("B", 32.0f, 32.0f, false, 0.0f, -1.0f, 1.0f, 1.0f, CVUAssetManager::VU_PROGRAM_3D_SOLID);
    float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_pB->GetMaterial(0)->GetShaderUniforms()->Set(CVUUniformBufferId::s_VuColorID,
                                                   IVUUniformBufferObject::VU_UNIFORM_VEC4, 1,
                                                   reinterpret_cast<char*>(red));
    m_pB->SetOpacity(0.2f);

    m_pRoot->AddChild(m_pA);
    m_pRoot->AddChild(m_pB);
    // Made before the first frame, so that the frame's GPU events upload its
    // textures.
    CVUGeometryBatch::GetInstance();
}

CVUTestTinyScene::~CVUTestTinyScene()
{
    // The tree goes while its surface still exists, and the context lets go of the surface before
    // the delete, so that it is not left with a dangling pointer.
    delete m_pRoot;
    CVUAppContext::GetInstance()->SetSurface(nullptr);
    delete m_pSurface;
}

void CVUTestTinyScene::RecreateSurface()
{
    // Only the surface is replaced, at the same size; the nodes, their materials and the root's
    // target stay as they are.
    CVUAppContext::GetInstance()->SetSurface(nullptr);
    delete m_pSurface;
    CVUSurface::Config config = {m_nWidth, m_nHeight, 32, false, nullptr};
    m_pSurface = CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE);
    CVUAppContext::GetInstance()->SetSurface(m_pSurface);
}

void CVUTestTinyScene::Update()
{
    m_pRoot->Update(true);
}

void CVUTestTinyScene::RenderList()
{
    // The list is a member so that GetList() can show the last frame's actions; without the clear,
    // those of earlier frames would pile up in it.
    m_list.clear();
    m_pRoot->BuildDrawList(m_list);
    if (!m_list.empty())
        CVURenderSystem::GetInstance()->GetSceneRenderer()->RenderNodes(m_list);
}

void CVUTestTinyScene::DrawBatch()
{
    CVUGeometryBatch* batch = CVUGeometryBatch::GetInstance();
    // The width gives both sides, so the rectangle is square whatever the height: 64 / 4 = 16
    // makes it 16 x 16.
    const float quarter = static_cast<float>(m_nWidth) / 4.0f;
    batch->Begin();
    batch->DrawRect(glm::vec4(0.0f, 0.0f, quarter, quarter), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f),
                    glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    batch->End();
}

void CVUTestTinyScene::DrawFrame()
{
    Update();
    // Comes before any drawing, because the GPU events run here upload the textures that the list
    // and the batch use.
    m_engine.RunFrame();
    RenderList();
    DrawBatch();
}
