/*
 * Runs a chain of shader passes over a scene node's picture. SetEffect copies a configuration,
 * builds one offscreen target and one material per pass, and hands over to SetEffectOwner, which
 * swaps the last pass's material onto the node and remembers what the node had. Enable switches
 * between the two sets, and ResetEffectSize rebuilds the chain for new dimensions. Uniform values
 * sit in a list parallel to the configured uniforms: timeline tracks change them by track id, and
 * SetCustomUniforms copies them to the node's uniform buffer. The effect must be held by a
 * CVUSharedPtr before it gets an owner.
 */
#include "renderer/VuEffect.h"

#include <cmath>
#include <cstdlib>

#include <glm/gtc/constants.hpp>

#include "animation/VuTimelineTrack.h"
#include "asset/VuAssetFramebuffer.h"
#include "asset/VuAssetManager.h"
#include "asset/VuAssetShaderProgram.h"
#include "asset/VuAssetTextureFramebuffer.h"
#include "framework/VuFramework.h"
#include "logging/VuLog.h"
#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"
#include "renderer/VuMeshFactory.h"
#include "renderer/VuOffscreenRenderTarget.h"
#include "renderer/VuRenderSystem.h"
#include "renderer/VuShaderFactory.h"
#include "scenetree/VuAdjustmentLayerSceneNode.h"
#include "scenetree/VuOrthographicCameraSceneNode.h"
#include "scenetree/VuPerspectiveCameraSceneNode.h"
#include "scenetree/VuSceneNode.h"

namespace
{
const char* const LOG_TAG = "CVUEffect";

// Returns null when there is no framework instance, so callers have to check.
CVUAssetManager* AssetManager()
{
    CVUFramework* framework = CVUFramework::PeekInstance();
    return framework != nullptr ? framework->GetAssetManager() : nullptr;
}

// Empty if the name is not registered, if it belongs to another kind of asset, or if there is no
// asset manager.
CVUSharedPtr<CVUAssetShaderProgram> RegisteredProgram(const CVUString& name)
{
    CVUAssetManager* manager = AssetManager();
    if (manager == nullptr)
        return CVUSharedPtr<CVUAssetShaderProgram>();
    return manager->GetAsset(name).DynamicCast<CVUAssetShaderProgram>();
}

bool IsAdjustmentLayer(CVUSceneNode* node)
{
    return node != nullptr && VuDynamicCast<CVUAdjustmentLayerSceneNode>(node) != nullptr;
}
}

CVUEffect::CVUEffect()
    : m_pOwner(nullptr), m_transform(1.0f), m_bNeedsUpdate(true), m_bEnabled(true), m_bOwnsCamera(false)
{
}

CVUEffect::~CVUEffect()
{
    // Only a camera that came in through SetEffect's configuration is owned; one given to
    // SetCamera stays the caller's.
    if (m_bOwnsCamera)
        delete m_config.m_pCamera;
    m_config.m_pCamera = nullptr;
}

// Replaces the camera with a borrowed one, deleting the old one first if the effect owned it. The
// caller must keep the new camera alive while the effect uses it.
void CVUEffect::SetCamera(CVUAbstractCameraSceneNode* camera)
{
    if (m_bOwnsCamera)
        delete m_config.m_pCamera;
    m_config.m_pCamera = camera;
    m_bOwnsCamera = false;
}

CVUSharedPtr<CVUOffscreenRenderTarget> CVUEffect::CreatePassTarget(VU_UINT32 type, VU_UINT32 width,
                                                                   VU_UINT32 height)
{
    CVUSharedPtr<CVUOffscreenRenderTarget> target(CVURenderTarget::CreateOffscreenTarget(
        static_cast<CVURenderTarget::VU_RENDER_TARGET_TYPE>(type), width, height));
    // Cleared to transparent, so pixels that a pass does not cover carry no colour from an earlier
    // frame.
    target->SetClearColor(CVUColor::Transparent);
    target->SetAttribute(CVURenderTarget::VU_RENDER_TARGET_ATTR_CLEAR, true);
    return target;
}

// Binds the colour attachment of the source to texture unit 0, which is how a pass reads the
// result of the one before. Without a source or framebuffer, unit 0 stays unset, as for the first
// pass of an adjustment layer.
CVUSharedPtr<CVUMaterial> CVUEffect::CreatePassMaterial(const CVUSharedPtr<CVUAssetShaderProgram>& program,
                                                        const CVUSharedPtr<CVUOffscreenRenderTarget>& source)
{
    CVUSharedPtr<CVUMaterial> material(new CVUMaterial());
    material->SetShaderProgram(program);
    if (source.Get() != nullptr)
    {
        CVUSharedPtr<CVUAssetFramebuffer> framebuffer = source->GetFramebufferAsset();
        if (framebuffer.Get() != nullptr)
        {
            material->SetTexture(0, framebuffer->GetAttachedTexture(CVUAssetFramebuffer::VU_ATTACHMENT_COLOR),
                                 static_cast<VU_FLOAT*>(nullptr));
        }
    }
    return material;
}

// Takes ownership of the configuration's camera when there is one; the rest is copied. Materials
// and the mesh must be ready before SetEffectOwner runs at the end, because it puts them on the
// node.
bool CVUEffect::SetEffect(CVUSceneNode* node, const EFFECT_CONFIG& config)
{
    // Checked before anything is changed, so a refused configuration leaves the current effect
    // intact and the camera with the caller. Three passes with two names are refused; surplus
    // names are ignored.
    if (config.m_uPassCount == 0 || config.m_programNames.size() < config.m_uPassCount)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "An effect needs at least one pass and a program for each pass.");
        return false;
    }
    if (m_bOwnsCamera)
        delete m_config.m_pCamera;
    m_config = EFFECT_CONFIG();
    m_passMaterials.clear();
    m_passTargets.clear();
    m_uniformValues.clear();

    m_config.m_uPassCount = config.m_uPassCount;
    m_config.m_uWidth = config.m_uWidth;
    m_config.m_uHeight = config.m_uHeight;
    m_config.m_uReferenceWidth = config.m_uReferenceWidth;
    m_config.m_uReferenceHeight = config.m_uReferenceHeight;
    m_config.m_bIsTextLayer = config.m_bIsTextLayer;
    m_config.m_pCamera = config.m_pCamera;
    m_bOwnsCamera = config.m_pCamera != nullptr;
    m_config.m_programNames = config.m_programNames;
    m_config.m_uniforms = config.m_uniforms;
    for (const EffectUniform& uniform : m_config.m_uniforms)
    {
        EffectUniformVariable variable;
        variable.m_value = uniform.m_value;
        variable.m_count = static_cast<VU_INT32>(uniform.m_uCount);
        // No track yet: the value changes only through SetUniformValueDirect until
        // ConnectTimelineTrack stores an id here.
        variable.m_trackId = -1;
        m_uniformValues.push_back(variable);
    }

    // Needed only for owners that have no mesh of their own. It is created once and kept across
    // later calls.
    if (m_pMesh.Get() == nullptr)
    {
        m_pMesh = CVURenderSystem::GetInstance()->GetMeshFactory()->CreateQuadMesh(
            static_cast<VU_FLOAT>(m_config.m_uWidth), static_cast<VU_FLOAT>(m_config.m_uHeight), false);
    }

    const bool adjustmentLayer = IsAdjustmentLayer(node);
    CVUSharedPtr<CVUOffscreenRenderTarget> current;
    if (!adjustmentLayer)
        current = CreatePassTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, m_config.m_uWidth, m_config.m_uHeight);
    // An adjustment layer gets an empty first entry instead of none, so entry i stays the source
    // of pass i for every kind of node.
    m_passTargets.push_back(current);

    // Each round samples the current target and then replaces it with the next. Three passes give
    // targets 0, 1 and 2, and materials that read them in that order. The last pass gets no target
    // after it, since its material is drawn by the owner itself.
    for (VU_UINT32 pass = 0; pass < m_config.m_uPassCount; ++pass)
    {
        const CVUString& name = m_config.m_programNames[pass];
        CVUSharedPtr<CVUAssetShaderProgram> program = RegisteredProgram(name);
        // Not registered yet, so the program is built from two files: a name "blur" leads to
        // "blur.vert" and "blur.frag". A failure to create it aborts.
        if (program.Get() == nullptr)
        {
            CVUString vertex(name);
            vertex.Append(".vert");
            CVUString fragment(name);
            fragment.Append(".frag");
            program = CVUShaderFactory::CreateAssetFromFile(vertex, fragment, static_cast<CVUAssetShaderObject::CODE_TYPE>(1));
            if (program.Get() == nullptr)
            {
                VU_LOG(LOG_TAG, VU_LOG_SEVERITY_FATAL,
                       "Assertion failed: Failed to add effect asset [%s] due to invalid shader program.",
                       name.GetData());
                abort();
            }
            CVUAssetManager* manager = AssetManager();
            // The name is set only once the program is loaded and added. Later lookups by
            // RegisteredProgram depend on it, including those of ResetEffectSize.
            if (program->Load() && manager != nullptr && manager->AddAsset(program))
                program->SetName(name);
        }
        // Has to come before the current target is replaced below, or the pass would sample the
        // target meant for its output.
        m_passMaterials.push_back(CreatePassMaterial(program, current));
        if (pass + 1 < m_config.m_uPassCount)
        {
            current = CreatePassTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, m_config.m_uWidth,
                                       m_config.m_uHeight);
            if (adjustmentLayer)
            {
                CVUSharedPtr<CVUAssetFramebuffer> framebuffer = current->GetFramebufferAsset();
                if (framebuffer.Get() != nullptr)
                    framebuffer->SetName(node->GetName());
            }
            m_passTargets.push_back(current);
        }
    }
    SetEffectOwner(node);
    return true;
}

CVUSharedPtr<CVUMaterial> CVUEffect::GetLastPassMaterial() const
{
    return m_passMaterials.empty() ? CVUSharedPtr<CVUMaterial>() : m_passMaterials.back();
}

// For text layers, stores a translation that cancels the mesh's own offset: a mesh moved by (10,
// 20, 0) gives (-10, -20, 0). Scale and rotation are not undone. Other layers keep the transform
// they have.
void CVUEffect::UpdateTextLayerTransform()
{
    if (m_pOwner == nullptr || m_pOwner->GetMesh().Get() == nullptr || !m_config.m_bIsTextLayer)
        return;
    const glm::mat4& mesh = m_pOwner->GetMesh()->GetTransform();
    m_transform = glm::mat4(1.0f);
    m_transform[3][0] = -mesh[3][0];
    m_transform[3][1] = -mesh[3][1];
    m_transform[3][2] = -mesh[3][2];
}

// Moves the effect to another node, or just detaches it when given null. The old owner gets its
// material and mesh back before the new owner's are read. If both are the same node, this order
// saves the node's originals and not the effect's replacements.
void CVUEffect::SetEffectOwner(CVUSceneNode* node)
{
    // Keeps the effect alive through this method, as RemoveEffect may release the reference held
    // by the old owner.
    CVUSharedPtr<CVUEffect> self = SharedFromThis();
    if (m_pOwner != nullptr)
    {
        m_pOwner->SetMaterial(m_pOwnerMaterial, 0);
        m_pOwner->SetMesh(m_pOwnerMesh);
        m_pOwner->RemoveEffect(self);
    }
    m_pOwner = node;
    m_pOwnerMaterial = CVUSharedPtr<CVUMaterial>();
    m_pOwnerMesh = CVUSharedPtr<CVUMesh>();
    m_pOwnerRenderTarget = CVUSharedPtr<CVURenderTarget>();
    if (node == nullptr)
        return;
    m_pOwnerRenderTarget = node->GetRenderTarget();
    m_pOwnerMaterial = node->GetMaterial(0);
    m_pOwnerMesh = node->GetMesh();
    // m_pOwnerMesh stays empty in this case, which later tells Enable that the mesh on the node is
    // the effect's.
    if (node->GetMesh().Get() == nullptr)
    {
        if (m_pMesh.Get() != nullptr)
            node->SetMesh(m_pMesh);
    }
    else
    {
        UpdateTextLayerTransform();
    }
    // Without passes there is no material to draw the owner with: it keeps its own.
    if (!m_passMaterials.empty())
        node->SetMaterial(GetLastPassMaterial(), 0);
    node->AddEffect(self);
}

// Swaps materials and meshes only; the effect stays in the node's list and keeps its passes.
// Without an owner the call is ignored and the flag does not change.
void CVUEffect::Enable(bool enabled)
{
    if (m_pOwner == nullptr || enabled == m_bEnabled)
        return;
    m_bEnabled = enabled;
    if (!enabled)
    {
        m_pOwner->SetMaterial(m_pOwnerMaterial, 0);
        m_pOwner->SetMesh(m_pOwnerMesh);
        return;
    }
    if (!m_passMaterials.empty())
        m_pOwner->SetMaterial(GetLastPassMaterial(), 0);
    // An empty saved mesh means the owner had none, so it gets the effect's quad again. Otherwise
    // its own mesh was never replaced and only the text offset needs refreshing.
    if (m_pOwnerMesh.Get() == nullptr)
        m_pOwner->SetMesh(m_pMesh);
    else
        UpdateTextLayerTransform();
}

// Builds new targets and materials, as a target's size is fixed when it is created. Uniform values
// and track connections are kept.
void CVUEffect::ResetEffectSize(int width, int height)
{
    // Protects the aspect ratio from a zero height, and the unsigned casts from negative values
    // that would turn into huge sizes.
    if (width <= 0 || height <= 0)
        return;
    m_passMaterials.clear();
    m_passTargets.clear();
    CVUAbstractCameraSceneNode* camera = m_config.m_pCamera;
    if (camera != nullptr)
    {
        // A perspective camera needs only the ratio, 1920 x 1080 giving about 1.78. An
        // orthographic one takes the size itself, with its left and top edges left alone.
        if (CVUPerspectiveCameraSceneNode* perspective = VuDynamicCast<CVUPerspectiveCameraSceneNode>(camera))
        {
            perspective->SetAspectRatio(static_cast<float>(width) / static_cast<float>(height));
        }
        else if (CVUOrthographicCameraSceneNode* orthographic =
                     VuDynamicCast<CVUOrthographicCameraSceneNode>(camera))
        {
            orthographic->SetBottom(static_cast<float>(height));
            orthographic->SetRight(static_cast<float>(width));
        }
    }
    m_config.m_uWidth = static_cast<VU_UINT32>(width);
    m_config.m_uHeight = static_cast<VU_UINT32>(height);
    CVUSharedPtr<CVUOffscreenRenderTarget> current =
        CreatePassTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR_DEPTH, m_config.m_uWidth, m_config.m_uHeight);
    m_passTargets.push_back(current);
    for (VU_UINT32 pass = 0; pass < m_config.m_uPassCount; ++pass)
    {
        // Only looks the program up; loading from files is done in SetEffect. A name missing from
        // the list or the registry gives the pass an empty program.
        CVUSharedPtr<CVUAssetShaderProgram> program = pass < m_config.m_programNames.size()
                                                          ? RegisteredProgram(m_config.m_programNames[pass])
                                                          : CVUSharedPtr<CVUAssetShaderProgram>();
        m_passMaterials.push_back(CreatePassMaterial(program, current));
        if (pass + 1 < m_config.m_uPassCount)
        {
            current =
                CreatePassTarget(CVURenderTarget::VU_RENDER_TARGET_COLOR, m_config.m_uWidth, m_config.m_uHeight);
            m_passTargets.push_back(current);
        }
    }
}

// Stores a value without comparing it to the old one. The dirty flag tells the owner that its
// shader uniforms have changed; an index past the end is ignored.
void CVUEffect::SetUniformValueDirect(unsigned int index, const CVUVariant& value)
{
    if (index >= m_uniformValues.size())
        return;
    m_uniformValues[index].m_value = value;
    m_bNeedsUpdate = true;
    if (m_pOwner != nullptr)
        m_pOwner->SetDirtyFlag(CVUSceneNode::DIRTY_SHADER_UNIFORMS);
}

// The pointer leads into the value list, so it must not be kept across SetEffect, which rebuilds
// that list. It is null for an index out of range.
const CVUVariant* CVUEffect::GetUniformValue(unsigned int index) const
{
    return index < m_uniformValues.size() ? &m_uniformValues[index].m_value : nullptr;
}

// The id is a timeline track's, not a position in the list. The loop does not stop at the first
// match, so one track can drive several uniforms.
void CVUEffect::SetUniformValue(unsigned int id, const CVUVariant& value)
{
    // An absolute tolerance of about 0.00000012, compared per component for vectors. A float going
    // from 0.5 to 0.50001 passes; integers are compared exactly.
    const float epsilon = glm::epsilon<float>();
    for (size_t i = 0; i < m_uniformValues.size() && i < m_config.m_uniforms.size(); ++i)
    {
        if (m_uniformValues[i].m_trackId != static_cast<VU_INT32>(id))
            continue;
        const CVUVariant& old = m_uniformValues[i].m_value;
        bool changed = false;
        switch (m_config.m_uniforms[i].m_eType)
        {
        case IVUUniformBufferObject::VU_UNIFORM_FLOAT:
            changed = std::fabs(old.GetAsFloat() - value.GetAsFloat()) >= epsilon;
            break;
        case IVUUniformBufferObject::VU_UNIFORM_VEC3:
        {
            const glm::vec3 a = old.GetAsFloatVector();
            const glm::vec3 b = value.GetAsFloatVector();
            changed = std::fabs(a.x - b.x) > epsilon || std::fabs(a.y - b.y) > epsilon ||
                      std::fabs(a.z - b.z) > epsilon;
            break;
        }
        case IVUUniformBufferObject::VU_UNIFORM_INT:
            changed = old.GetAsInt() != value.GetAsInt();
            break;
        // Other types never count as changed, so a track cannot alter them; SetUniformValueDirect
        // still can.
        default:
            break;
        }
        // The stored value is the one last uploaded, so a value drifting by less
        // than the tolerance each frame is still uploaded once it has moved.
        if (changed)
            SetUniformValueDirect(static_cast<unsigned int>(i), value);
    }
}

// Copies the stored values into the owner's uniform buffer, matching each by its uniform id. Types
// other than float, three-part vector and integer are skipped, and nothing happens without an
// owner or a buffer.
void CVUEffect::SetCustomUniforms()
{
    if (m_pOwner == nullptr)
        return;
    CVUSharedPtr<IVUUniformBufferObject>& uniforms = m_pOwner->GetShaderUniforms();
    if (uniforms.Get() == nullptr)
        return;
    for (size_t i = 0; i < m_config.m_uniforms.size() && i < m_uniformValues.size(); ++i)
    {
        const EffectUniform& uniform = m_config.m_uniforms[i];
        const EffectUniformVariable& variable = m_uniformValues[i];
        const unsigned int count = static_cast<unsigned int>(variable.m_count);
        switch (uniform.m_eType)
        {
        case IVUUniformBufferObject::VU_UNIFORM_FLOAT:
        {
            // Points at the variant's own storage, so a uniform with a count above 1 can pass its
            // whole array. If there is no such pointer, the uniform is left as it was in the
            // buffer.
            const VU_FLOAT* data = variable.m_value.GetAsFloatPointer(nullptr);
            if (data != nullptr)
                uniforms->Set(uniform.m_id, uniform.m_eType, count,
                              reinterpret_cast<char*>(const_cast<VU_FLOAT*>(data)));
            break;
        }
        case IVUUniformBufferObject::VU_UNIFORM_VEC3:
        {
            glm::vec3 vector = variable.m_value.GetAsFloatVector();
            uniforms->Set(uniform.m_id, uniform.m_eType, count, reinterpret_cast<char*>(&vector[0]));
            break;
        }
        case IVUUniformBufferObject::VU_UNIFORM_INT:
        {
            const VU_INT32* data = variable.m_value.GetAsIntPointer(nullptr);
            if (data != nullptr)
                uniforms->Set(uniform.m_id, uniform.m_eType, count,
                              reinterpret_cast<char*>(const_cast<VU_INT32*>(data)));
            break;
        }
        default:
            break;
        }
    }
}

// Links a track to every uniform with exactly its name, case included; from then on
// SetUniformValue finds them by the track's id. Connect after SetEffect, which clears the links.
void CVUEffect::ConnectTimelineTrack(CVUTimelineTrack* track)
{
    if (track == nullptr)
        return;
    const CVUString& name = track->GetName();
    for (size_t i = 0; i < m_config.m_uniforms.size() && i < m_uniformValues.size(); ++i)
    {
        if (m_config.m_uniforms[i].m_name.Compare(name, CVUString::CASE_SENSITIVE) == 0)
            m_uniformValues[i].m_trackId = static_cast<VU_INT32>(track->GetTrackID());
    }
}

// Index 0 is the owner's saved material and passes start at 1. With two passes, 1 and 2 are theirs
// and 3 gives an empty pointer.
CVUSharedPtr<CVUMaterial> CVUEffect::GetMaterial(unsigned int index) const
{
    if (index == 0)
        return m_pOwnerMaterial;
    if (index <= m_passMaterials.size())
        return m_passMaterials[index - 1];
    return CVUSharedPtr<CVUMaterial>();
}

// Counts differently from GetMaterial: index 0 is already the target that the first pass samples.
// With two passes, 0 and 1 are pass targets, and 2 or above falls back to the owner's render
// target, where the chain ends. For an adjustment layer, entry 0 is empty until SetRenderTarget
// fills it.
CVUSharedPtr<CVURenderTarget> CVUEffect::GetRenderTarget(unsigned int index) const
{
    if (index < m_passTargets.size())
        return CVUSharedPtr<CVURenderTarget>(m_passTargets[index]);
    return m_pOwnerRenderTarget;
}

// Changes only the entry in the list; the pass materials are not rebuilt and keep the textures
// they were given. An index past the end is ignored.
void CVUEffect::SetRenderTarget(const CVUSharedPtr<CVUOffscreenRenderTarget>& target, unsigned int index)
{
    if (index < m_passTargets.size())
        m_passTargets[index] = target;
}
