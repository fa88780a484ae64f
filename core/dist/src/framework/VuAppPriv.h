#ifndef VUAPPPRIV_H
#define VUAPPPRIV_H

#include <sstream>
#include <string>
#include <vector>

#include "event/VuEventDispatcher.h"
#include "event/VuEventHandler.h"
#include "framework/VuFrameworkConfiguration.h"
#include "platform/VuViewProperty.h"
#include "signal/VuCourse.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuProfileData.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUApp;
class CVUDevPanel;
class CVUFramework;
class CVUKeyEvent;
class CVURenderSystem;
class CVUSceneManager;
class CVUSurface;

// The state of the application object: the main thread's two dispatchers, the
// render system, the framework, the scene manager and the developer panel. It is
// the draw dispatcher's event handler (the GPU events).
class CVUAppPriv : public CVUEventHandler
{
public:
    // The overlay figures, in the order they are printed.
    struct FPSFigures
    {
        int update;
        int draw;
        int swap;
        int fps;
        unsigned int atlas;
    };

    CVUAppPriv();
    virtual ~CVUAppPriv();

    void SetPub(CVUApp* pub);
    CVUApp* GetPub() const
    {
        return m_pPub;
    }

    bool Init();
    bool IsInitialized() const
    {
        return m_bInitialized;
    }
    bool SetSurface(CVUSurface* surface);
    bool SetScreenProperties(int widthPixels, int heightPixels, int xDensity, int yDensity);
    void SurfaceWasResized(int width, int height);
    void InitializeDevPanel();
    bool LoadFont(const CVUString& path, VU_UID* id, bool relativeToCurrentDirectory);
    bool LoadFont(const VU_UINT8* data, VU_UINT32 size, VU_UID* id);

    bool PostEvent(CVUEvent* event, VU_EVENT_PRIORITY priority, bool front);
    bool PostEvent(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority, bool front);
    bool SendEvent(CVUEvent* event);
    bool SendEvent(CVUEvent* event, CVUEventHandler* handler);
    void HandleKeyInputs(const CVUKeyEvent& event);
    void HandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                            unsigned char pointerId, bool hover);

    bool Update(bool force, bool advanceTime);
    void Draw();
    void Swap();

    virtual bool HandleEvent(const CVUSharedPtr<CVUEventDispatcher>& dispatcher, CVUEvent* event) override;

    // Formats the overlay text into text through the reused stream.
    static void FormatFPSText(std::ostringstream& stream, const FPSFigures& figures, CVUString& text);

    // Lays the overlay text out in lines of at most cellsPerLine font cells
    // (at least one): a line breaks at the blank before a statistic's name,
    // which is dropped, and a statistic longer than a line breaks between
    // cells. laidOut receives the text with line feeds (colour codes kept, so
    // a colour carries on to the next line) and lineCells the count of drawn
    // cells of each line (colour codes take none).
    static void LayOutFPSText(const char* text, int cellsPerLine, std::string& laidOut,
                              std::vector<int>& lineCells);

    // The overlay band's height in surface pixels (see CVUApp).
    int GetFPSBandHeight();

    CVUFramework* m_pFramework;
    CVURenderSystem* m_pRenderSystem;
    CVUSceneManager* m_pSceneManager;
    CVUString m_AssetsPath;
    CVUString m_DataPath;
    CVUString m_ExternalPath;
    CVUString m_Version;
    CVUSharedPtr<CVUEventDispatcher> m_pAppDispatcher;
    CVUSharedPtr<CVUEventDispatcher> m_pDrawDispatcher;
    bool m_bShowFPS;
    bool m_bInitialized;
    VUViewProperty::Orientation m_eDefaultOrientation;
    VUViewProperty::StatusBar m_eDefaultStatusBarVisibility;
    VUViewProperty::NavigationBar m_eDefaultNavigationBarVisibility;
    CVUApp* m_pPub;
    VU_UINT64 m_uLastFPSUpdateTime;
    CVUProfileData m_UpdateProfile;
    CVUProfileData m_DrawProfile;
    CVUProfileData m_SwapProfile;
    CVUString m_FPSText;
    CVUDevPanel* m_pDevPanel;

private:
    CVUAppPriv(const CVUAppPriv&) = delete;
    CVUAppPriv& operator=(const CVUAppPriv&) = delete;

    bool Init_DrawEventLoop();
    bool Init_RenderSystem();
    bool Init_Framework(const CVUFrameworkConfiguration& configuration);
    bool Init_AppEventLoop();
    bool Init_Start();
    bool InitSceneRenderer();
    void RefreshAssetLocator();

    bool OnUpdate(bool force, bool advanceTime);
    void UpdateInputs();
    bool UpdateFPSDisplay();
    // Lays the overlay text out again when it or the surface's width changed.
    void LayOutFPSTextForSurface();
    void DrawFPS();

    // The overlay's formatting stream, reused for every refresh.
    std::ostringstream m_FPSStream;
    // The overlay text as last laid out for the surface's width: whether the
    // text changed since, the cells per line, the lines and the cells of each
    // line. Kept between frames; laid out again only when the text or width
    // changes.
    bool m_bFPSLayoutDirty;
    int m_nFPSLayoutCellsPerLine;
    std::string m_FPSLayoutBuffer;
    CVUString m_FPSLayoutText;
    std::vector<int> m_FPSLayoutLineCells;
    // The band's height for that layout, in surface pixels.
    int m_nFPSBandHeight;
    // Watched across the application's own signals: a slot may delete it.
    CVUCourse m_course;
};

#endif
