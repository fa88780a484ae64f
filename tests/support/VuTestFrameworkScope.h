#ifndef VUTESTFRAMEWORKSCOPE_H
#define VUTESTFRAMEWORKSCOPE_H

#include "framework/VuFramework.h"

// The framework for one test case. It is the process's framework when one
// exists already (an engine of the case made it and deletes it); otherwise the
// scope makes one and deletes it again when it ends, so that the next case of
// the same process starts without a framework, as this one did. A framework
// left behind would serve the next case with whatever it was made with (made
// without a draw dispatcher, it holds no built-in shaders or textures, and a
// later GL case draws nothing).
class CVUTestFrameworkScope
{
public:
    CVUTestFrameworkScope()
        : m_bMadeHere(CVUFramework::PeekInstance() == nullptr), m_pFramework(CVUFramework::GetInstance())
    {
    }
    ~CVUTestFrameworkScope()
    {
        // Deleted only while it is still the process's framework: a case that
        // deleted it itself leaves nothing to do.
        if (m_bMadeHere && CVUFramework::PeekInstance() == m_pFramework)
            delete m_pFramework;
    }

    CVUFramework* Get() const { return m_pFramework; }
    CVUFramework* operator->() const { return m_pFramework; }

private:
    CVUTestFrameworkScope(const CVUTestFrameworkScope&) = delete;
    CVUTestFrameworkScope& operator=(const CVUTestFrameworkScope&) = delete;

    bool m_bMadeHere;
    CVUFramework* m_pFramework;
};

// For a fixture whose cases may make a framework through the objects they use
// (or may start an engine that makes and deletes its own): declared as the
// fixture's first member, so that it goes last, it deletes a framework that did
// not exist when the fixture was made.
class CVUTestFrameworkGuard
{
public:
    CVUTestFrameworkGuard() : m_bHadFramework(CVUFramework::PeekInstance() != nullptr) {}
    ~CVUTestFrameworkGuard()
    {
        if (!m_bHadFramework)
            delete CVUFramework::PeekInstance();
    }

private:
    CVUTestFrameworkGuard(const CVUTestFrameworkGuard&) = delete;
    CVUTestFrameworkGuard& operator=(const CVUTestFrameworkGuard&) = delete;

    bool m_bHadFramework;
};

#endif
