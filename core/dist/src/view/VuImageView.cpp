/*
 * Shows a texture on the layout's ImageNode, fitted by the scale mode, with an optional text on
 * top. Init measures the node's placeholder mesh and keeps it with its material; SetImage fits
 * images against those measures, and Reset puts the kept pair back. SCALE_FILL crops through the
 * texture matrix on the placeholder mesh, while SCALE_FIT and SCALE_IMAGE_SIZE build a quad of the
 * wanted size. The mode and the overlay settings are read when SetImage runs.
 */
#include "view/VuImageView.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureBase.h"
#include "framework/VuFramework.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "scenetree/VuBitmapTextSceneNode.h"

VU_DEFINE_RTTI(CVUImageView);

namespace
{
const char* const INIT_TAG = "CVUImageView::Init";
const unsigned int ALL_CHARACTERS = 0xFFFFFFFFu;
}  // namespace

CVUImageView::CVUImageView()
    : m_eScaleMode(SCALE_FILL),
      m_pImageNode(nullptr),
      m_fImageNodeWidth(0.0f),
      m_fImageNodeHeight(0.0f),
      m_fImageNodeAspect(0.0f),
      m_ImageNodeAnchor(0.0f),
      m_OverlayTextColor(1.0f, 1.0f, 1.0f, 1.0f),
      m_uOverlayTextSize(20),
      m_nOverlayTextFontID(0),
      m_pOverlayTextNode(nullptr)
{
}

CVUImageView::~CVUImageView()
{
    RemoveOverlay();
}

bool CVUImageView::Init()
{
    if (!CVUSceneView::Init())
    {
        return false;
    }
    CVUSceneNode* placeholder = GetNode(CVUString("ImageNode"));
    if (placeholder == nullptr)
    {
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "Missing \"ImageNode\" node");
        return false;
    }
    // The aspect W / H must be a finite number.
    const CVUSharedPtr<CVUMesh>& mesh = placeholder->GetMesh();
    if (!mesh)
    {
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "The \"ImageNode\" node has no mesh");
        return false;
    }
    const CVUAABB& box = mesh->GetAxisAlignedBoundingBox();
    // Written as negations so that a NaN extent is refused too.
    if (!(box.GetWidth() > 0.0f) || !(box.GetHeight() > 0.0f))
    {
        VU_LOG(INIT_TAG, VU_LOG_SEVERITY_ERROR, "The \"ImageNode\" node's mesh has no width or no height");
        return false;
    }
    // Members are set only after every check has passed, so a non-null m_pImageNode tells SetImage
    // and Reset that the measures and the aspect are usable.
    m_pImageNode = placeholder;
    m_pPlaceholderMesh = mesh;
    m_pPlaceholderMaterial = placeholder->GetMaterial(0);
    m_fImageNodeWidth = box.GetWidth();
    m_fImageNodeHeight = box.GetHeight();
    m_fImageNodeAspect = m_fImageNodeWidth / m_fImageNodeHeight;
    m_ImageNodeAnchor = placeholder->GetAnchorPoint();
    return true;
}

// A null or empty image changes nothing: the present picture and overlay stay.
void CVUImageView::SetImage(const CVUSharedPtr<CVUAssetTextureBase>& image)
{
    if (!image || m_pImageNode == nullptr)
    {
        return;
    }
    const VU_INT32 w = image->GetWidth();
    const VU_INT32 h = image->GetHeight();
    if (w <= 0 || h <= 0)
    {
        return;  // no aspect to fit
    }
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float W = m_fImageNodeWidth;
    const float H = m_fImageNodeHeight;
    CVUMeshFactory* meshes =
        CVURenderSystem::GetInstance() != nullptr ? CVURenderSystem::GetInstance()->GetMeshFactory() : nullptr;

    glm::mat3 textureMatrix(1.0f);
    switch (m_eScaleMode)
    {
    case SCALE_FILL:
        // An earlier image in another mode may have left its own quad on the node.
        m_pImageNode->SetMesh(m_pPlaceholderMesh);
        if (aspect > m_fImageNodeAspect)
        {
            // A wider image loses its sides. For a node of 200 by 100 and an image of 400 by 100
            // the scale is 2 / 4 = 0.5 and the shift 0.25, so the middle half, 0.25 to 0.75, is
            // shown.
            textureMatrix[0][0] = m_fImageNodeAspect / aspect;
            textureMatrix[2][0] = (1.0f - textureMatrix[0][0]) / 2.0f;
        }
        else
        {
            // A narrower image loses top and bottom: 100 by 100 on the same node gives a vertical
            // scale of 0.5 and a shift of 0.25.
            textureMatrix[1][1] = aspect / m_fImageNodeAspect;
            textureMatrix[2][1] = (1.0f - textureMatrix[1][1]) / 2.0f;
        }
        break;
    case SCALE_FIT:
    case SCALE_IMAGE_SIZE:
        if (meshes != nullptr)
        {
            float width = 0.0f;
            float height = 0.0f;
            glm::vec3 translation(0.0f);
            if (m_eScaleMode == SCALE_FIT)
            {
                // The whole image fits inside the node: 400 by 100 on 200 by 100 becomes 200 by
                // 50, moved down by 25 to the middle.
                width = aspect > m_fImageNodeAspect ? W : H * aspect;
                height = aspect > m_fImageNodeAspect ? W / aspect : H;
                translation = glm::vec3((W - width) / 2.0f, (H - height) / 2.0f, 0.0f);
            }
            else
            {
                width = static_cast<float>(w);
                height = static_cast<float>(h);
                // Centres the image on the anchor point. The halves are integer divisions, so an
                // image 101 wide is shifted by 50 and stays on whole units.
                translation = glm::vec3(m_ImageNodeAnchor.x - static_cast<float>(w / 2),
                                        m_ImageNodeAnchor.y - static_cast<float>(h / 2), 0.0f);
            }
            CVUSharedPtr<CVUMesh> quad = meshes->CreateQuadMesh(width, height, true);
            // If no quad can be made, the node keeps the mesh it has.
            if (quad)
            {
                // The quad scales a unit quad; the translation moves the scaled quad.
                quad->SetTransform(glm::translate(glm::mat4(1.0f), translation) * quad->GetTransform());
                m_pImageNode->SetMesh(quad);
            }
        }
        break;
    default:
        break;
    }

    // A new material for each image leaves the placeholder's own unchanged for Reset.
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    if (m_eScaleMode == SCALE_FILL)
    {
        material->SetTexture(0, image, textureMatrix);
    }
    else
    {
        // No matrix is needed, as the quad already has the image's proportions.
        material->SetTexture(0, image, static_cast<VU_FLOAT*>(nullptr));
    }
    CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
    if (assets != nullptr)
    {
        material->SetShaderProgram(
            assets->GetAsset(CVUAssetManager::VU_PROGRAM_3D_RGB).DynamicCast<CVUAssetShaderProgram>());
    }
    m_pImageNode->SetMaterial(material, 0);

    // The old text goes even when there is no new one.
    RemoveOverlay();
    if (!m_OverlayText.IsEmpty())
    {
        const glm::vec3& size = GetSize();
        const float mx = 0.15f * size.x;
        const float my = 0.15f * size.y;
        CVUBitmapTextSceneNode* overlay = new CVUBitmapTextSceneNode();
        // Given by hand, because the overlay is not in the tree yet.
        overlay->SetSceneManager(GetSceneManager());
        overlay->Init();
        overlay->SetFontSize(static_cast<int>(m_uOverlayTextSize), 0, ALL_CHARACTERS);
        overlay->SetFontColor(m_OverlayTextColor, 0, ALL_CHARACTERS);
        overlay->SetFontID(m_nOverlayTextFontID, 0, ALL_CHARACTERS);
        overlay->SetText(m_OverlayText);
        overlay->SetXJustify(CVUTextSceneNode::X_JUSTIFY_CENTER);
        overlay->SetMultiline(true);
        overlay->SetEllipses(true);
        // The margins take 15 percent in all: a view 200 wide gets a text box 170 wide, which
        // starts at 15.
        overlay->SetBoxTypeOn(static_cast<int>(size.x - mx), static_cast<int>(size.y - my));
        AddChild(overlay);
        overlay->SetPositionX(mx / 2.0f);
        m_pOverlayTextNode = overlay;
        RequestLayout();
    }
    OnImageHasChanged();
}

// Leaves the scale mode and overlay text as set, and does not call OnImageHasChanged.
void CVUImageView::Reset()
{
    if (m_pImageNode == nullptr)
    {
        return;
    }
    m_pImageNode->SetMesh(m_pPlaceholderMesh);
    m_pImageNode->SetMaterial(m_pPlaceholderMaterial, 0);
    RemoveOverlay();
}

void CVUImageView::RemoveOverlay()
{
    if (m_pOverlayTextNode != nullptr)
    {
        // The pointer is cleared along with the request, so a second call does nothing.
        m_pOverlayTextNode->RequestDeletion();
        m_pOverlayTextNode = nullptr;
    }
}
