/*
 * Plays frame sequences from sprite sheets on a scene node. The node listens to its own tween:
 * progress reported to OnAnimate becomes a position in the current animation's frame list, a
 * changed position goes to the listener, and the sheet then displays that frame.
 * SetCurrentAnimation supplies the material, mesh and timing, so it has to succeed once before
 * Start or Reset has an effect. Sheets and animations handed to the node belong to it from then
 * on.
 */
#include "scenetree/VuSpriteSceneNode.h"

#include "renderer/VuMaterial.h"
#include "renderer/VuMesh.h"

VU_DEFINE_RTTI(CVUSpriteSceneNode);

// A rate of 0 becomes 1, because SetCurrentAnimation divides by the rate to get the duration.
CVUSpriteSceneNode::SpriteAnimation::SpriteAnimation(SpriteSheet* sheet, const std::vector<VU_UINT32>& frames,
                                                     VU_UINT32 fps, VU_UINT32 loops)
    : m_pSheet(sheet), m_vFrames(frames), m_uFPS(fps == 0 ? 1 : fps), m_uLoops(loops), m_uIndex(0)
{
}

// Splits progress evenly over the sequence. With 8 frames, 0.5 gives position 4, and 1.0 gives 8,
// which is past the end and becomes 7.
VU_UINT32 CVUSpriteSceneNode::SpriteAnimation::GetSequenceIndexAtPercentage(float progress) const
{
    const VU_UINT32 count = static_cast<VU_UINT32>(m_vFrames.size());
    if (count == 0)
    {
        return 0;
    }
    // A product in (-1, 0) truncates to the first position; anything at or
    // past the end, at or below -1, or not a number gives the last.
    const float position = static_cast<float>(count) * progress;
    if (position > -1.0f && position < static_cast<float>(count))
    {
        return static_cast<VU_UINT32>(static_cast<VU_INT32>(position));
    }
    return count - 1;
}

void CVUSpriteSceneNode::SpriteAnimation::UpdateSpriteFrame(VU_UINT32 position) const
{
    // The node's initial position of -1 arrives here as 4294967295, so the bounds test drops it
    // too.
    if (m_pSheet != nullptr && position < m_vFrames.size())
    {
        m_pSheet->DisplayFrame(static_cast<int>(m_vFrames[position]));
    }
}

CVUSpriteSceneNode::CVUSpriteSceneNode()
    : m_pAnimation(new CVUAnimation()), m_nFramePosition(-1), m_pCurrentAnimation(nullptr), m_pListener(nullptr)
{
    // This registration is what brings OnAnimate, OnAnimationBegin and OnAnimationEnd to the node.
    m_pAnimation->AddListener(this);
    m_uNodeType = VU_SCENE_NODE_TYPE_SPRITE;
}

CVUSpriteSceneNode::~CVUSpriteSceneNode()
{
    // The node deletes the tween and the sheets and animations added to it. The caller must not
    // delete them, nor add one pointer twice, which would delete it twice here.
    delete m_pAnimation;
    for (SpriteAnimation* animation : m_vSpriteAnimations)
    {
        delete animation;
    }
    for (SpriteSheet* sheet : m_vSpriteSheets)
    {
        delete sheet;
    }
}

unsigned int CVUSpriteSceneNode::AddSpriteSheet(SpriteSheet* sheet)
{
    m_vSpriteSheets.push_back(sheet);
    return static_cast<unsigned int>(m_vSpriteSheets.size() - 1);
}

SpriteSheet* CVUSpriteSceneNode::GetSpriteSheet(unsigned int index) const
{
    return index < m_vSpriteSheets.size() ? m_vSpriteSheets[index] : nullptr;
}

unsigned int CVUSpriteSceneNode::AddSpriteAnimation(SpriteAnimation* animation)
{
    const unsigned int index = static_cast<unsigned int>(m_vSpriteAnimations.size());
    m_vSpriteAnimations.push_back(animation);
    // The animation remembers its index so that listener calls can report it. The pointer must not
    // be null.
    animation->SetIndex(index);
    return index;
}

CVUSpriteSceneNode::SpriteAnimation* CVUSpriteSceneNode::GetSpriteAnimation(unsigned int index) const
{
    return index < m_vSpriteAnimations.size() ? m_vSpriteAnimations[index] : nullptr;
}

// A rejected index returns before anything is changed, so the former animation stays current.
void CVUSpriteSceneNode::SetCurrentAnimation(unsigned int index)
{
    static const char* const TAG = "CVUSpriteSceneNode::SetCurrentAnimation";
    SpriteAnimation* animation = GetSpriteAnimation(index);
    if (animation == nullptr)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not find animation index: %d", index);
        return;
    }
    // Later code uses the sheet and the frame count unchecked, so an animation lacking either is
    // refused here.
    if (animation->GetFrameSequence().empty() || animation->GetSpriteSheet() == nullptr)
    {
        VU_LOG(TAG, VU_LOG_SEVERITY_ERROR, "Could not play animation index: %d, it has no frames or no sheet",
               index);
        return;
    }
    m_pCurrentAnimation = animation;
    SpriteSheet* sheet = animation->GetSpriteSheet();
    SetMaterial(sheet->GetMaterial(), 0);
    SetMesh(sheet->GetMesh());
    // Reset first: the tween takes a new timing only while idle, so a switch
    // during playback plays the new animation at its own rate.
    m_pAnimation->Reset();
    const float frames = static_cast<float>(animation->GetFrameSequence().size());
    // The tween's duration is in milliseconds: 12 frames at 24 frames per second last 1000 * (12 /
    // 24) = 500.
    m_pAnimation->SetDuration(static_cast<VU_UINT64>(1000.0f * (frames / static_cast<float>(animation->GetFPS()))));
    m_pAnimation->SetRepeatCount(animation->GetLoops());
    // The position is set without telling the listener, so a first OnAnimate that still falls on
    // position 0 reports no frame change.
    m_nFramePosition = static_cast<VU_INT32>(animation->GetSequenceIndexAtPercentage(0.0f));
    UpdateSpriteFrame();
}

void CVUSpriteSceneNode::Start()
{
    if (m_pCurrentAnimation == nullptr)
    {
        return;
    }
    m_pAnimation->SetDirection(CVUAnimation::DIRECTION_FORWARD);
    m_pAnimation->Reset();
    m_pAnimation->Start();
}

void CVUSpriteSceneNode::Reset()
{
    if (m_pCurrentAnimation == nullptr)
    {
        return;
    }
    m_pAnimation->Reset();
    // Shows the first frame at once instead of waiting for the next OnAnimate. The listener is not
    // told.
    m_nFramePosition = static_cast<VU_INT32>(m_pCurrentAnimation->GetSequenceIndexAtPercentage(0.0f));
    UpdateSpriteFrame();
}

void CVUSpriteSceneNode::UpdateSpriteFrame()
{
    if (m_pCurrentAnimation == nullptr)
    {
        return;
    }
    m_pCurrentAnimation->UpdateSpriteFrame(static_cast<VU_UINT32>(m_nFramePosition));
    SetDirtyFlag(DIRTY_CHANGED);
}

void CVUSpriteSceneNode::OnAnimate(CVUAnimation*, float progress)
{
    if (m_pCurrentAnimation == nullptr)
    {
        return;
    }
    // Several progress values can share a position. With 4 frames, 0.30 and 0.45 both give 1, so
    // the listener hears of it once.
    const VU_INT32 position = static_cast<VU_INT32>(m_pCurrentAnimation->GetSequenceIndexAtPercentage(progress));
    if (position != m_nFramePosition)
    {
        // Stored before the listener is called: if the listener resets the node or switches
        // animation, its new position stands and UpdateSpriteFrame below shows that one.
        m_nFramePosition = position;
        if (m_pListener != nullptr)
        {
            // The listener may delete the node (an effect that removes itself
            // on its last frame); any other call of its leaves a frame to show.
            CVUCourse::Watch life(m_life);
            m_pListener->OnSpriteFrameChanged(m_pCurrentAnimation->GetIndex(), static_cast<unsigned int>(position));
            if (!life.Lives())
            {
                return;
            }
        }
    }
    UpdateSpriteFrame();
}

void CVUSpriteSceneNode::OnAnimationBegin(CVUAnimation*)
{
    if (m_pListener != nullptr && m_pCurrentAnimation != nullptr)
    {
        m_pListener->OnSpriteAnimationBegin(m_pCurrentAnimation->GetIndex());
    }
}

void CVUSpriteSceneNode::OnAnimationEnd(CVUAnimation*)
{
    if (m_pListener != nullptr && m_pCurrentAnimation != nullptr)
    {
        m_pListener->OnSpriteAnimationEnd(m_pCurrentAnimation->GetIndex());
    }
}
