#ifndef RTTIFIXTURE_H
#define RTTIFIXTURE_H

// Registered test classes.
//
// Root
// |-- Alpha
// |   `-- AlphaOne
// `-- Beta (Non-instantiable)
//
// VuTestNode
// |-- VuTestTextNode (Non-instantiable)
// `-- VuTestView
//     |-- CVUTestImageView, CVUTestListView
//     |-- VuTestButton
//     |   `-- VuTestPushButton
//     |-- VuTestMixed (2 bases: VuTestView and VuTestMixin)
//     |-- VuTestOffsetView (its registered base is not its first base)
//     `-- VuTestTriple (3 bases: VuTestView, VuTestMixin and VuTestExtra)
// VuTestMixin, VuTestExtra (Non-instantiable)
//
// VuTestUnregisteredView derives from VuTestView without declarations of its own.

#include "smartptr/VuRtti.h"

class Root
{
    VU_DECLARE_RTTI(Root, void, VU_RTTI_INSTANTIABLE)
public:
    virtual ~Root()
    {
    }
};

class Alpha : public Root
{
    VU_DECLARE_RTTI(Alpha, Root, VU_RTTI_INSTANTIABLE)
};

class AlphaOne : public Alpha
{
    VU_DECLARE_RTTI(AlphaOne, Alpha, VU_RTTI_INSTANTIABLE)
};

class Beta : public Root
{
    VU_DECLARE_RTTI(Beta, Root, VU_RTTI_NON_INSTANTIABLE)
public:
    virtual void Abstract() = 0;
};

// Counts live test nodes so that tests can tell whether creation constructed anything.
class VuTestNode
{
    VU_DECLARE_RTTI(VuTestNode, void, VU_RTTI_INSTANTIABLE)
public:
    VuTestNode()
    {
        ++s_constructed;
    }
    virtual ~VuTestNode()
    {
    }
    static int s_constructed;
    int m_nodeData = 11;
};

class VuTestTextNode : public VuTestNode
{
    VU_DECLARE_RTTI(VuTestTextNode, VuTestNode, VU_RTTI_NON_INSTANTIABLE)
public:
    virtual void Layout() = 0;
};

class VuTestView : public VuTestNode
{
    VU_DECLARE_RTTI(VuTestView, VuTestNode, VU_RTTI_INSTANTIABLE)
};

class CVUTestListView : public VuTestView
{
    VU_DECLARE_RTTI(CVUTestListView, VuTestView, VU_RTTI_INSTANTIABLE)
};

class CVUTestImageView : public VuTestView
{
    VU_DECLARE_RTTI(CVUTestImageView, VuTestView, VU_RTTI_INSTANTIABLE)
};

class VuTestButton : public VuTestView
{
    VU_DECLARE_RTTI(VuTestButton, VuTestView, VU_RTTI_INSTANTIABLE)
};

class VuTestPushButton : public VuTestButton
{
    VU_DECLARE_RTTI(VuTestPushButton, VuTestButton, VU_RTTI_INSTANTIABLE)
public:
    int m_pushData = 0; // value-initialised by creation through the descriptor
};

class VuTestMixin
{
    VU_DECLARE_RTTI(VuTestMixin, void, VU_RTTI_INSTANTIABLE)
public:
    virtual ~VuTestMixin()
    {
    }
    int m_mixinData = 22;
};

class VuTestMixed : public VuTestView, public VuTestMixin
{
    VU_DECLARE_RTTI_BASES(VuTestMixed, VU_RTTI_INSTANTIABLE, VuTestView, VuTestMixin, void)
};

class VuTestExtra
{
    VU_DECLARE_RTTI(VuTestExtra, void, VU_RTTI_NON_INSTANTIABLE)
public:
    virtual ~VuTestExtra()
    {
    }
};

class VuTestTriple : public VuTestView, public VuTestMixin, public VuTestExtra
{
    VU_DECLARE_RTTI_BASES(VuTestTriple, VU_RTTI_INSTANTIABLE, VuTestView, VuTestMixin, VuTestExtra)
};

// An unregistered listener interface placed before the registered base.
class VuTestListener
{
public:
    virtual ~VuTestListener()
    {
    }
    virtual void OnEvent()
    {
    }
    long m_listenerData[3] = {1, 2, 3};
};

class VuTestOffsetView : public VuTestListener, public VuTestView
{
    VU_DECLARE_RTTI(VuTestOffsetView, VuTestView, VU_RTTI_INSTANTIABLE)
};

class VuTestUnregisteredView : public VuTestView
{
};

// No constructor of its own: creation through the descriptor zero-fills it.
class VuTestZeroFilled : public VuTestNode
{
    VU_DECLARE_RTTI(VuTestZeroFilled, VuTestNode, VU_RTTI_INSTANTIABLE)
public:
    int m_count;
    double m_factor;
    void* m_pPointer;
};

#endif
