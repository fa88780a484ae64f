#ifndef VUROENGINEVARUZOSAMPLEAPP_H
#define VUROENGINEVARUZOSAMPLEAPP_H

#include "ButtonScreenViewController.h"
#include "MainScreenViewController.h"
#include "TextEditScreenViewController.h"
#include "Transition.h"
#include "framework/VuApp.h"
#include "screen/VuScreenTransition.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuScopedPtr.h"

// The sample application: three screens behind one router, starting on the
// main screen.
class VuroEngineVaruzoSampleApp : public CVUApp, public CVUSignalHandler
{
public:
    VuroEngineVaruzoSampleApp();
    virtual ~VuroEngineVaruzoSampleApp();

    virtual bool UserInit() override;
    virtual bool UserStart() override;

    Transition& GetTransition() { return m_transition; }

private:
    // Destroyed in reverse order: the screens, the screen transition, then
    // the router with its manager.
    Transition m_transition;
    CVUScopedPtr<CVUScreenTransition> m_pScreenTransition;
    CVUScopedPtr<ButtonScreenViewController> m_pButtonScreen;
    CVUScopedPtr<MainScreenViewController> m_pMainScreen;
    CVUScopedPtr<TextEditScreenViewController> m_pTextEditScreen;
};

#endif
