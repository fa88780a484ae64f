#ifndef VUSPRITESCENENODE_H
#define VUSPRITESCENENODE_H

#include <vector>

#include "animation/VuAnimation.h"
#include "scenetree/VuSceneNode.h"
#include "scenetree/VuSpriteSheet.h"

// Plays frame-by-frame animations cut from sprite sheets. One animation is
// current at a time: the node draws with its sheet's mesh and material and
// plays it through a tween it owns, whose progress picks the frame on each
// tick. The node owns its tween, sheets and animations.
class CVUSpriteSceneNode : public CVUSceneNode, public CVUAnimation::Listener
{
    VU_DECLARE_RTTI(CVUSpriteSceneNode, CVUSceneNode, VU_RTTI_INSTANTIABLE)

public:
    // Hears frame changes and the start and end of playback. Not owned.
    class Listener
    {
    public:
        virtual ~Listener() {}
        virtual void OnSpriteFrameChanged(unsigned int animationIndex, unsigned int framePosition) = 0;
        virtual void OnSpriteAnimationBegin(unsigned int animationIndex) = 0;
        virtual void OnSpriteAnimationEnd(unsigned int animationIndex) = 0;
    };

    // A sequence of frames of one sheet at a frame rate, played a number of
    // times (0 plays once).
    class SpriteAnimation
    {
    public:
        // An fps of 0 (a source without a frame rate) plays as 1.
        SpriteAnimation(SpriteSheet* sheet, const std::vector<VU_UINT32>& frames, VU_UINT32 fps, VU_UINT32 loops);

        // The position in the sequence for a progress, never past its end.
        VU_UINT32 GetSequenceIndexAtPercentage(float progress) const;
        // The sheet shows the frame at that position of the sequence.
        void UpdateSpriteFrame(VU_UINT32 position) const;

        void SetIndex(VU_UINT32 index) { m_uIndex = index; }
        VU_UINT32 GetIndex() const { return m_uIndex; }
        SpriteSheet* GetSpriteSheet() const { return m_pSheet; }
        const std::vector<VU_UINT32>& GetFrameSequence() const { return m_vFrames; }
        VU_UINT32 GetFPS() const { return m_uFPS; }
        VU_UINT32 GetLoops() const { return m_uLoops; }

    private:
        SpriteSheet* m_pSheet;
        std::vector<VU_UINT32> m_vFrames;
        VU_UINT32 m_uFPS;
        VU_UINT32 m_uLoops;
        VU_UINT32 m_uIndex;
    };

    CVUSpriteSceneNode();
    virtual ~CVUSpriteSceneNode();

    // Takes ownership and returns the index.
    unsigned int AddSpriteSheet(SpriteSheet* sheet);
    SpriteSheet* GetSpriteSheet(unsigned int index) const;
    unsigned int AddSpriteAnimation(SpriteAnimation* animation);
    SpriteAnimation* GetSpriteAnimation(unsigned int index) const;
    void SetListener(Listener* listener) { m_pListener = listener; }

    // Shows the animation's first frame with its sheet's mesh and material
    // and readies the tween with its timing. An unknown index, or an
    // animation without frames or sheet, is logged and changes nothing.
    void SetCurrentAnimation(unsigned int index);
    SpriteAnimation* GetCurrentAnimation() const { return m_pCurrentAnimation; }
    VU_INT32 GetFramePosition() const { return m_nFramePosition; }
    CVUAnimation* GetAnimation() const { return m_pAnimation; }

    // Without a current animation these do nothing.
    void Start();
    void Reset();
    void Pause() { m_pAnimation->Pause(); }
    void ChangeDirection() { m_pAnimation->ChangeDirection(); }
    CVUAnimation::DIRECTION GetDirection() const { return m_pAnimation->GetDirection(); }
    CVUAnimation::STATUS GetStatus() const { return m_pAnimation->GetStatus(); }
    // Shows the frame at the frame position and marks the node changed.
    void UpdateSpriteFrame();

    virtual void OnAnimate(CVUAnimation* animation, float progress) override;
    virtual void OnAnimationBegin(CVUAnimation* animation) override;
    virtual void OnAnimationEnd(CVUAnimation* animation) override;

private:
    CVUAnimation* m_pAnimation;
    std::vector<SpriteSheet*> m_vSpriteSheets;
    std::vector<SpriteAnimation*> m_vSpriteAnimations;
    VU_INT32 m_nFramePosition;
    SpriteAnimation* m_pCurrentAnimation;
    Listener* m_pListener;
};

#endif
