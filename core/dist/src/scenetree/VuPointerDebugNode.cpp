/*
 * Marks the place of a pointer event with a small image for debugging. A single marker is shared
 * by all nodes: Show creates it on first use, moves it under the node it is given, and logs that
 * node's path. The marker's texture is registered with the asset manager, so it can be found again
 * after the marker itself has been destroyed.
 */
#include "scenetree/VuPointerDebugNodePriv.h"

#include <string>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"
#include "event/VuActionEvent.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuTextureFactory.h"

namespace
{
const char* const sDebugPointerImageAssetName = "DebugPointerImage";

// A 10 x 10 RGBA PNG: a red dot in a white ring on a transparent ground.
const unsigned char sPointerDebugPNG[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
    0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x0A,
    0x08, 0x06, 0x00, 0x00, 0x00, 0x8D, 0x32, 0xCF, 0xBD, 0x00, 0x00, 0x00,
    0x21, 0x49, 0x44, 0x41, 0x54, 0x78, 0xDA, 0x63, 0x60, 0x20, 0x15, 0xFC,
    0xC7, 0x01, 0x88, 0x52, 0x84, 0xA1, 0x18, 0x2E, 0xA2, 0xA1, 0x81, 0x8A,
    0x07, 0xA3, 0x42, 0x4A, 0x7C, 0x4E, 0x72, 0x38, 0x03, 0x00, 0xF5, 0xF1,
    0xD4, 0x31, 0xF4, 0x3A, 0xEF, 0x71, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
}  // namespace

// Raw pointer to the current marker. The destructor clears it, so a later Show builds a new marker
// instead of using a destroyed one.
CVUSceneNode* PointerDebugNode::m_sInstance = nullptr;

PointerDebugNode::PointerDebugNode() {}

PointerDebugNode::~PointerDebugNode()
{
    // Destroying some other instance must not make Show forget the live marker.
    if (m_sInstance == this)
    {
        m_sInstance = nullptr;
    }
}

void PointerDebugNode::Show(CVUSceneNode* node, CVUActionEvent* event)
{
    if (node == nullptr || event == nullptr)
    {
        return;
    }
    if (m_sInstance == nullptr)
    {
        CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
        // The asset is looked up by name first, because an earlier marker may already have
        // registered it. Only when that fails is the embedded image decoded and added.
        CVUSharedPtr<CVUAssetTextureBase> texture =
            assets->GetAsset(sDebugPointerImageAssetName).DynamicCast<CVUAssetTextureBase>();
        if (!texture)
        {
            CVUSharedPtr<CVUAssetTextureBase> made =
                CVUTextureFactory::CreateAsset(sPointerDebugPNG, static_cast<VU_UINT32>(sizeof(sPointerDebugPNG)));
            if (made)
            {
                made->SetName(sDebugPointerImageAssetName);
                // The new texture is used only if the manager accepts it; otherwise the material
                // is given a null texture.
                if (assets->AddAsset(made))
                {
                    texture = made;
                    texture->SetName(sDebugPointerImageAssetName);
                }
            }
        }
        PointerDebugNode* marker = new PointerDebugNode();
        m_sInstance = marker;
        if (node->GetSceneManager() != nullptr)
        {
            marker->SetSceneManager(node->GetSceneManager());
        }
        CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
        material->SetTexture(0, texture, nullptr);
        material->SetShaderProgram(
            assets->GetAsset(CVUAssetManager::VU_PROGRAM_3D_RGB).DynamicCast<CVUAssetShaderProgram>());
        CVUMeshFactory* meshes = CVURenderSystem::GetInstance()->GetMeshFactory();
        marker->SetName("PointerDebugNode");
        marker->SetMaterial(material, 0);
        if (meshes != nullptr)
        {
            marker->SetMesh(meshes->CreateQuadMesh(10.0f, 10.0f, true));
        }
        // Half of the 10 x 10 quad, so the marker's centre, not its corner, lies on the event
        // position.
        marker->SetAnchorPoint(5.0f, 5.0f, 0.0f);
    }
    // The marker is detached from its previous parent before it is added to the new one, so it is
    // never listed under two nodes.
    if (m_sInstance->GetParent() != nullptr)
    {
        m_sInstance->GetParent()->RemoveChild(m_sInstance);
    }
    node->AddChild(m_sInstance);
    // The position is local to the node, which works because the marker has just become its child.
    m_sInstance->SetPosition(event->GetLocalPosition());
    std::string path(node->GetName().GetData());
    // Walks up to the root and puts each ancestor in front, so a button in a panel under root
    // reads root->panel->button.
    for (const CVUSceneNode* ancestor = node->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        path = std::string(ancestor->GetName().GetData()) + "->" + path;
    }
    VU_LOG("PointerDebugNode::Show", VU_LOG_SEVERITY_DEBUG, "Parent node is %p (%s)", static_cast<void*>(node),
           path.c_str());
}
