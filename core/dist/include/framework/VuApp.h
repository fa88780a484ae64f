#ifndef VUAPP_H
#define VUAPP_H

#include "event/VuEventDispatcher.h"
#include "framework/VuFrameworkConfiguration.h"
#include "platform/VuViewProperty.h"
#include "signal/VuSignal.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAppPriv;
class CVUDevPanel;
class CVUEventHandler;
class CVUFramework;
class CVUKeyEvent;
class CVURenderSystem;
class CVUSceneManager;
class CVUSurface;

// The base class of every application built on the engine. A product derives from
// it and implements UserInit and UserStart. The host shell gives it its paths, its
// drawing surface and its screen, calls Init once, then drives Update, Draw and
// Swap every frame on the main thread and forwards pointer and key input.
class CVUApp
{
public:
    enum MEMORY_LEVEL
    {
        MEMORY_LEVEL_LOW = 0,
        MEMORY_LEVEL_CRITICAL = 1
    };

    CVUApp();
    // Takes an already built private part.
    explicit CVUApp(CVUAppPriv* priv);
    // Tears down every service the application started, in a fixed order.
    virtual ~CVUApp();

    // The framework's start-up settings (0 fonts, a 1024-pixel atlas by default).
    virtual CVUFrameworkConfiguration UserConfiguration();
    virtual void HandleLowMemory(MEMORY_LEVEL level);
    // One frame's drawing: GPU events, OnPreDraw, the scene, OnPostDraw, the
    // developer panel and the frame-statistics overlay.
    virtual void Draw();
    virtual void OnPreDraw();
    virtual void OnPostDraw();
    // Presents the frame.
    virtual void Swap();
    virtual bool UserInit() = 0;
    virtual bool UserStart() = 0;
    virtual void UserUpdate();
    // Tells the scene manager to refit its scenes.
    virtual void OnSurfaceSizeChanged(int width, int height);

    // Runs the start-up stages; false when one failed (the log tells which).
    bool Init();
    bool IsInitialized() const;

    // Null clears the surface (GPU objects are invalidated); a surface while another
    // is current stops the process.
    bool SetSurface(CVUSurface* surface);
    bool SetScreenProperties(int widthPixels, int heightPixels, int xDensity, int yDensity);
    void SurfaceWasResized(int width, int height);

    void SetAssetsPath(const CVUString& path);
    void SetDataPath(const CVUString& path);
    void SetExternalPath(const CVUString& path);
    void SetVersion(const CVUString& version);
    const CVUString& GetAssetsPath() const;
    const CVUString& GetDataPath() const;
    const CVUString& GetExternalPath() const;
    const CVUString& GetVersion() const;

    void SetDefaultOrientation(VUViewProperty::Orientation orientation);
    VUViewProperty::Orientation GetDefaultOrientation() const;
    void SetDefaultStatusBarVisibility(VUViewProperty::StatusBar visibility);
    VUViewProperty::StatusBar GetDefaultStatusBarVisibility() const;
    void SetDefaultNavigationBarVisibility(VUViewProperty::NavigationBar visibility);
    VUViewProperty::NavigationBar GetDefaultNavigationBarVisibility() const;

    CVUSceneManager* GetSceneManager();
    CVUFramework* GetMainFramework();
    CVURenderSystem* GetMainRenderSystem();
    CVUDevPanel* GetDevPanel() const;
    void InitializeDevPanel();

    // The font id goes to *id (-1 on failure).
    bool LoadFont(const CVUString& path, VU_UID* id, bool relativeToCurrentDirectory);
    bool LoadFont(const VU_UINT8* data, VU_UINT32 size, VU_UID* id);

    // Queue or deliver events on the application dispatcher. False (the event stays
    // with the caller) before the dispatcher exists.
    bool PostEvent(CVUEvent* event, VU_EVENT_PRIORITY priority = 0, bool front = false);
    bool PostEvent(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority = 0, bool front = false);
    bool SendEvent(CVUEvent* event);
    bool SendEvent(CVUEvent* event, CVUEventHandler* handler);

    // Key input from the shell; the caller keeps its event.
    void HandleKeyInputs(const CVUKeyEvent& event);
    // Pointer input from the shell, in surface pixels from the top left.
    void HandleActionInputs(int x, int y, VU_EVENT_TYPE type, unsigned char pointerId, bool hover);
    void HandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                            unsigned char pointerId, bool hover);

    // One frame's logic; true when the frame must be drawn.
    bool Update(bool force, bool advanceTime);
    void SetShowFPS(bool show);
    bool GetShowFPS() const;
    // The height in surface pixels of the frame-statistics band at the top of
    // the frame as it is drawn now: 16 per line of its text, 0 while the
    // overlay is off or has no text yet.
    int GetFPSBandHeight() const;

    CVUAppPriv* GetPriv() const
    {
        return m_pPriv;
    }

    // Width and height, emitted after the context's surface took the new size.
    CVUSignal<int, int> SurfaceResized;

private:
    CVUApp(const CVUApp&) = delete;
    CVUApp& operator=(const CVUApp&) = delete;

    CVUAppPriv* m_pPriv;
};

#endif
