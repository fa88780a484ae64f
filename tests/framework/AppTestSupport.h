/*
 * Supplies what tests need to run an application without a real window: an application that counts
 * its hook calls, a surface of the null back end, a holder that joins the two, and a filter that
 * records dispatched events. InitializedApp makes the surface first, hands it to the application
 * as a raw pointer and then calls Init, so the surface must outlive the application. EventRecorder
 * stands apart and listens to one dispatcher for as long as it lives.
 */
#ifndef APPTESTSUPPORT_H
#define APPTESTSUPPORT_H

#include <memory>
#include <vector>

#include "event/VuActionEvent.h"
#include "event/VuEventDispatcher.h"
#include "event/VuEventFilter.h"

#include "renderer/VuRendererPriv.h"
#include "framework/VuApp.h"
#include "renderer/VuSurface.h"
#include "support/VuTestLoggingRestore.h"
#include "support/VuTestNullRenderer.h"

// An application whose hooks count their calls; UserInit's result is chosen.
// Logging, which the application's teardown switches off, is back on after it.
class TestApp : private CVUTestLoggingRestore, public CVUApp
{
public:
    // CVUTestLoggingRestore is the first base, so it is destroyed after CVUApp. With the bases
    // swapped, logging would be restored before the teardown switches it off.
    explicit TestApp(bool userInitResult = true) : m_bUserInitResult(userInitResult) {}

    bool UserInit() override
    {
        ++userInitCalls;
        return m_bUserInitResult;
    }
    // Succeeds on every call, so a count of 0 means that the start stage was not reached.
    bool UserStart() override
    {
        ++userStartCalls;
        return true;
    }
    void UserUpdate() override { ++userUpdateCalls; }
    void OnPreDraw() override { ++preDrawCalls; }

    int userInitCalls = 0;
    int userStartCalls = 0;
    int userUpdateCalls = 0;
    int preDrawCalls = 0;

private:
    bool m_bUserInitResult;
};

// A surface of the null back end: no GL needed.
inline std::unique_ptr<CVUSurface> NewNullSurface(int width, int height)
{
    // Set before the surface is made, so that callers need not do it themselves.
    CVURendererPriv::SetUseNullRenderer(true);
    CVUSurface::Config config = {width, height, 32, false, nullptr};
    return std::unique_ptr<CVUSurface>(CVUSurface::New(&config, CVUSurface::WINDOW_OWNERSHIP_NONE));
}

// An initialised application on a null-back-end surface.
class InitializedApp
{
public:
    explicit InitializedApp(int width = 480, int height = 480)
        : surface(NewNullSurface(width, height)), app(new TestApp())
    {
        // Only the result of Init is kept, so a test should check initialized before it uses app.
        app->SetSurface(surface.get());
        initialized = app->Init();
    }
    // The application goes while its surface still exists. A test may already have reset app, for
    // instance from a signal, and then this does nothing.
    ~InitializedApp() { app.reset(); }

    // Declared first, so it is constructed before the surface and the application and destroyed
    // after them.
    CVUTestNullRenderer nullRenderer;
    std::unique_ptr<CVUSurface> surface;
    std::unique_ptr<TestApp> app;
    bool initialized = false;
};

// Records every event a dispatcher delivers (a copy of its kind and, for pointer
// events, its fields), and consumes nothing.
class EventRecorder : public CVUEventFilter
{
public:
    struct Record
    {
        VU_EVENT_TYPE type;
        int x, y, yFromBottom, z;
        unsigned attribute, pointerId;
        bool hover;
        VU_UINT64 timestamp;
    };

    explicit EventRecorder(const CVUSharedPtr<CVUEventDispatcher>& dispatcher) : m_pDispatcher(dispatcher)
    {
        m_pDispatcher->RegisterEventFilter(this);
    }
    ~EventRecorder() override { m_pDispatcher->UnregisterEventFilter(this); }

    bool PreFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent* event, CVUEventHandler*) override
    {
        // Consecutive calls with the same event address add one record. The stored pointer is only
        // compared, not followed, so the event may be gone by then.
        if (event == m_pLast)
        {
            return false;
        }
        m_pLast = event;
        Record record = {event->GetType(), 0, 0, 0, 0, 0, 0, false, event->GetTimestamp()};
        // The cast is valid only for action events; records of other kinds keep zeros and false in
        // these fields.
        if (event->IsActionEvent())
        {
            const CVUActionEvent* action = static_cast<const CVUActionEvent*>(event);
            record.x = action->GetX();
            record.y = action->GetY();
            record.yFromBottom = action->GetYFromBottom();
            record.z = action->GetZ();
            record.attribute = action->GetButton();
            record.pointerId = action->GetPointerId();
            record.hover = action->IsHover();
        }
        records.push_back(record);
        return false;
    }
    bool PostFilterEvent(const CVUSharedPtr<CVUEventDispatcher>&, CVUEvent*, CVUEventHandler*) override
    {
        return false;
    }

    std::vector<Record> records;

private:
    // Shared ownership keeps the dispatcher alive until the destructor has unregistered the
    // filter.
    CVUSharedPtr<CVUEventDispatcher> m_pDispatcher;
    const CVUEvent* m_pLast = nullptr;
};

#endif
