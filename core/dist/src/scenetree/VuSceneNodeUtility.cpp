/*
 * Converts points and boxes between a node's local space, world space and screen rows counted from
 * the top, and builds single-coloured quads. The screen conversions share one step: a walk up the
 * node's ancestors that yields a render target and a combined camera matrix, which are then handed
 * to glm's project or unProject together with the target's viewport. Point conversions that fail
 * return a zero vector, which is also a legitimate result, so callers can't detect failure from
 * the value.
 */
#include "scenetree/VuSceneNodeUtility.h"

#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTexture.h"
#include "framework/VuAppContext.h"
#include "framework/VuFramework.h"
#include "graphics/VuBitmap.h"
#include "logging/VuLog.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuRenderTarget.h"
#include "renderer/VuTextureFactory.h"
#include "renderer/VuSurface.h"
#include "renderer/VuViewport.h"
#include "scenetree/VuAbstractCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSceneNodeProxy.h"
#include "utility/VuMatrixUtilities.h"

namespace
{
const char* const LOG_TAG = "CVUSceneNodeUtility";

// Dereferences the node at once, so callers must have ruled out null first, as the conversions
// below do before they log a name.
const char* NameForLog(const CVUSceneNode* node)
{
    return node->GetName().IsEmpty() ? "Unnamed node" : node->GetName().GetData();
}

// The order x, y, width, height is the one glm::project and glm::unProject expect.
glm::vec4 ViewportVector(const CVUViewport& v)
{
    return glm::vec4(static_cast<float>(v.GetX()), static_cast<float>(v.GetY()), static_cast<float>(v.GetWidth()),
                     static_cast<float>(v.GetHeight()));
}

// Window rows count up from the bottom of the whole target, of which the
// viewport may be a part (a scene placed in a rectangle of the screen):
// screen rows count down from its top. That top is the drawing surface's for
// the screen; for an offscreen target, or with no surface, the top of the
// viewport stands in.
float TopRow(const CVURenderTarget& target)
{
    const CVUViewport& v = target.GetViewport();
    if (target.GetTargetType() == CVURenderTarget::VU_RENDER_TARGET_SCREEN)
    {
        const CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
        if (surface != nullptr)
        {
            return static_cast<float>(surface->GetHeight());
        }
    }
    // The viewport's Y is added because projected rows already include it: with Y 100 and height
    // 300 the top row is 400.
    return static_cast<float>(v.GetY() + v.GetHeight());
}
}  // namespace

// Keeps the order of the input, and a node listed twice gives two entries. Null entries are not
// allowed, since each one is dereferenced.
std::list<CVUSharedPtr<CVUSceneNodeProxy> > CVUSceneNodeUtility::GetProxyList(const std::list<CVUSceneNode*>& nodes)
{
    std::list<CVUSharedPtr<CVUSceneNodeProxy> > proxies;
    for (CVUSceneNode* node : nodes)
    {
        proxies.push_back(node->GetSceneNodeProxy());
    }
    return proxies;
}

// Starts at the node's parent, so a target or camera set on the node itself is not considered. A
// null node, or one without a parent, gives an empty target and the identity matrix; callers treat
// the empty target as failure.
std::pair<CVUSharedPtr<CVURenderTarget>, glm::mat4> CVUSceneNodeUtility::GetRenderTargetAndCameraMatrix(
    const CVUSceneNode* node)
{
    CVUSharedPtr<CVURenderTarget> target;
    glm::mat4 matrix(1.0f);
    // The walk ends after the first ancestor that has a target, but that ancestor's own camera is
    // still applied before the loop condition is tested again.
    for (const CVUSceneNode* current = node != nullptr ? node->GetParent() : nullptr; current != nullptr && !target;
         current = current->GetParent())
    {
        // The cast is unchecked, so FindActiveCamera must return nothing but camera nodes or null.
        const CVUAbstractCameraSceneNode* camera =
            static_cast<const CVUAbstractCameraSceneNode*>(current->FindActiveCamera());
        target = current->GetRenderTarget();
        if (camera != nullptr)
        {
            // Each outer camera is multiplied on the left, so a point passes through the nearest
            // camera first and the one beside the target last. Only that last level uses
            // projection times view; levels below it, which have no target of their own,
            // contribute their camera matrix.
            matrix = (target ? camera->GetProjectionMatrix() * camera->GetViewMatrix() : camera->GetCameraMatrix()) *
                     matrix;
        }
    }
    return std::make_pair(target, matrix);
}

// A null node is harmless in the lookup and gets reported by the overload called here.
glm::vec3 CVUSceneNodeUtility::LocalToScreenSpace(CVUSceneNode* node, const glm::vec3& localPoint, bool logErrors)
{
    const std::pair<CVUSharedPtr<CVURenderTarget>, glm::mat4> found = GetRenderTargetAndCameraMatrix(node);
    return LocalToScreenSpace(node, localPoint, found.first, found.second, logErrors);
}

// Takes a target and matrix already looked up, which spares ScreenToLocalSpace a second walk up
// the tree. Both must come from the same lookup for this node.
glm::vec3 CVUSceneNodeUtility::LocalToScreenSpace(CVUSceneNode* node, const glm::vec3& localPoint,
                                                  CVUSharedPtr<CVURenderTarget> target, const glm::mat4& matrix,
                                                  bool logErrors)
{
    if (node == nullptr)
    {
        if (logErrors)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "LocalToScreenSpace: Node specified is null, can not do conversion");
        }
        return glm::vec3(0.0f);
    }
    if (!target)
    {
        if (logErrors)
        {
            VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
                   "LocalToScreenSpace: Couldn't convert to screen space for %s due to missing render target",
                   NameForLog(node));
        }
        return glm::vec3(0.0f);
    }
    const CVUViewport& v = target->GetViewport();
    // The world transform goes in as the model matrix, and the camera matrix, already holding view
    // and projection, as the projection. The resulting z is window depth, not a distance.
    glm::vec3 screen = glm::project(localPoint, node->GetWorldTransform(), matrix, ViewportVector(v));
    // With a surface 800 rows high, a projected row of 250 becomes 550 from the top.
    screen.y = TopRow(*target) - screen.y;
    return screen;
}

// A screen point describes a whole line through the scene, so the depth of the node's own origin
// is used to pick one point on it. The result is therefore at the origin's depth, not where the
// line meets the node's geometry.
glm::vec3 CVUSceneNodeUtility::ScreenToLocalSpace(CVUSceneNode* node, const glm::vec2& screenPoint)
{
    if (node == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "ScreenToLocalSpace:Node specified is null, can not do conversion");
        return glm::vec3(0.0f);
    }
    const std::pair<CVUSharedPtr<CVURenderTarget>, glm::mat4> found = GetRenderTargetAndCameraMatrix(node);
    if (!found.first)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "ScreenToLocalSpace: Couldn't convert to screen space for %s due to missing render target",
               NameForLog(node));
        return glm::vec3(0.0f);
    }
    const CVUViewport& v = found.first->GetViewport();
    const float depth = LocalToScreenSpace(node, glm::vec3(0.0f), found.first, found.second, true).z;
    // The same flip undoes itself: 800 - 550 gives back row 250.
    return glm::unProject(glm::vec3(screenPoint.x, TopRow(*found.first) - screenPoint.y, depth),
                          node->GetWorldTransform(), found.second, ViewportVector(v));
}

// Goes through world space alone, so it needs neither a camera nor a render target, and the two
// nodes may sit under different ones.
glm::vec3 CVUSceneNodeUtility::LocalToRelativeSpace(CVUSceneNode* localNode, CVUSceneNode* relativeNode,
                                                    const glm::vec3& localPoint)
{
    if (localNode == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "LocalToRelativeSpace: Local Node specified is null, can not do conversion");
        return glm::vec3(0.0f);
    }
    if (relativeNode == nullptr)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "LocalToRelativeSpace: Relative Node specified is null, can not do conversion");
        return glm::vec3(0.0f);
    }
    glm::mat4 inverse;
    // A world transform that flattens an axis, such as a scale of zero, has no inverse.
    if (!CVUMatrixUtilities::SafeInverse(relativeNode->GetWorldTransform(), inverse))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR,
               "LocalToRelativeSpace: The world transform of %s can not be inverted, can not do conversion",
               NameForLog(relativeNode));
        return glm::vec3(0.0f);
    }
    const glm::vec4 world = localNode->GetWorldTransform() * glm::vec4(localPoint, 1.0f);
    // The fourth component is dropped without dividing by it, which relies on world transforms
    // being affine.
    return glm::vec3(inverse * world);
}

CVUAABB CVUSceneNodeUtility::WorldToScreenSpace(const CVUSceneNode* node, const CVUAABB& worldBox)
{
    // Starting from the far extremes lets the first projected corner replace both bounds. The
    // lowest float is the negated max, since min() is the smallest positive normal value.
    static const glm::vec3 INITIAL_MAXIMUMS(-std::numeric_limits<float>::max());
    static const glm::vec3 INITIAL_MINIMUMS(std::numeric_limits<float>::max());
    // Without a render target this copy is returned as it is, still in world coordinates and
    // without a log entry.
    CVUAABB result(worldBox);
    const std::pair<CVUSharedPtr<CVURenderTarget>, glm::mat4> found = GetRenderTargetAndCameraMatrix(node);
    if (!found.first)
    {
        return result;
    }
    const CVUViewport& v = found.first->GetViewport();
    const glm::vec4 viewport = ViewportVector(v);
    const glm::vec3& lo = worldBox.GetTopLeft();
    const glm::vec3& hi = worldBox.GetBottomRight();
    glm::vec3 minimum = INITIAL_MINIMUMS;
    glm::vec3 maximum = INITIAL_MAXIMUMS;
    // All eight corners are needed because rotation or perspective can make any of them the
    // outermost. The bits of the counter choose the sides: corner 5, binary 101, takes hi.x, lo.y
    // and hi.z.
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 point((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        // The box is already in world space, so no node transform is applied; the camera matrix
        // fills the model slot and the identity the projection slot.
        const glm::vec3 projected = glm::project(point, found.second, glm::mat4(1.0f), viewport);
        minimum = glm::min(minimum, projected);
        maximum = glm::max(maximum, projected);
    }
    // Flipped with the drawing surface; without one (surface lost, no
    // application) the top of the target's viewport stands in.
    const CVUSurface* surface = CVUAppContext::GetInstance()->GetSurface();
    const float height = surface != nullptr ? static_cast<float>(surface->GetHeight())
                                            : static_cast<float>(v.GetY() + v.GetHeight());
    // Flipping reverses the order of the rows: at height 800, rows 100 and 300 become 700 and 500,
    // so the first corner passed on has the larger y.
    minimum.y = height - minimum.y;
    maximum.y = height - maximum.y;
    result.SetCorners(minimum, maximum);
    return result;
}

// Solids of the same colour share one texture, found in the asset manager under the colour's hex
// string. The node is created with plain new and handed back as a raw pointer.
CVUSceneNode* CVUSceneNodeUtility::CreateSolid(CVUSceneManager* manager, const CVUColor& color, float width,
                                               float height)
{
    CVUSceneNode* node = new CVUSceneNode();
    node->SetSceneManager(manager);
    const CVUString name = color.ToHexString(CVUColor::RGBA);
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    CVUAssetManager* assets = CVUFramework::GetInstance()->GetAssetManager();
    // An asset of that name which isn't a texture fails the cast and is treated like a missing
    // one.
    CVUSharedPtr<CVUAssetTextureBase> texture = assets->GetAsset(name).DynamicCast<CVUAssetTextureBase>();
    if (!texture)
    {
        texture = CVUTextureFactory::CreateAsset(CVUString());
        CVUSharedPtr<CVUAssetTexture> blank = texture.DynamicCast<CVUAssetTexture>();
        if (blank)
        {
            CVUSharedPtr<CVUBitmap> bitmap(new CVUBitmap());
            bitmap->Create(1, 1);
            // Texels are drawn with premultiplied blending.
            bitmap->Fill(color.GetPremultiplied());
            blank->SetBitmap(bitmap);
        }
        if (texture)
        {
            // The name is set before the texture is added, as it is the key the next call with
            // this colour looks up.
            texture->SetName(name);
            assets->AddAsset(texture);
        }
    }
    material->SetTexture(0, texture, nullptr);
    material->SetShaderProgram(
        assets->GetAsset(CVUAssetManager::VU_PROGRAM_3D_RGB).DynamicCast<CVUAssetShaderProgram>());
    material->SetColor(color);
    node->SetMaterial(material, 0);
    CVUMeshFactory* meshes = CVURenderSystem::GetInstance()->GetMeshFactory();
    // Without a mesh factory the node is still returned, with its material and size but no mesh.
    if (meshes != nullptr)
    {
        node->SetMesh(meshes->CreateQuadMesh(width, height, true));
    }
    node->SetSize(glm::vec3(width, height, 0.0f), true);
    return node;
}
