/*
 * The public application object is a thin shell over a private implementation that holds the state
 * and does the work. Both constructors hand their own address to that implementation, so control
 * also runs the other way: its Init, Update and Draw call back into hooks such as
 * UserConfiguration, UserUpdate, OnPreDraw and OnPostDraw. The hooks have empty or default bodies
 * here, for a derived application to fill in. The framework, scene manager and render system come
 * into being during Init, so their getters depend on that call having gone through.
 */
#include "framework/VuApp.h"

#include "framework/VuAppPriv.h"
#include "scenetree/VuSceneManager.h"

CVUApp::CVUApp() : m_pPriv(new CVUAppPriv())
{
    m_pPriv->SetPub(this);
}

// Takes ownership of priv, which the destructor deletes, so it must come from new and must not be
// null.
CVUApp::CVUApp(CVUAppPriv* priv) : m_pPriv(priv)
{
    m_pPriv->SetPub(this);
}

CVUApp::~CVUApp()
{
    delete m_pPriv;
    m_pPriv = nullptr;
}

// Asked for once in each Init that gets as far as a render system, just before the framework is
// set up.
CVUFrameworkConfiguration CVUApp::UserConfiguration()
{
    return CVUFrameworkConfiguration();
}

void CVUApp::HandleLowMemory(MEMORY_LEVEL)
{
}

void CVUApp::Draw()
{
    m_pPriv->Draw();
}

void CVUApp::OnPreDraw()
{
}

void CVUApp::OnPostDraw()
{
}

void CVUApp::Swap()
{
    m_pPriv->Swap();
}

void CVUApp::UserUpdate()
{
}

void CVUApp::OnSurfaceSizeChanged(int, int)
{
    // There is no scene manager until Init has set up the framework, so an earlier resize ends
    // here. An override that does not call this version keeps the news from the scene manager.
    if (m_pPriv->m_pSceneManager != nullptr)
    {
        m_pPriv->m_pSceneManager->OnSurfaceSizeChanged();
    }
}

bool CVUApp::Init()
{
    return m_pPriv->Init();
}

bool CVUApp::IsInitialized() const
{
    return m_pPriv->IsInitialized();
}

bool CVUApp::SetSurface(CVUSurface* surface)
{
    return m_pPriv->SetSurface(surface);
}

bool CVUApp::SetScreenProperties(int widthPixels, int heightPixels, int xDensity, int yDensity)
{
    return m_pPriv->SetScreenProperties(widthPixels, heightPixels, xDensity, yDensity);
}

void CVUApp::SurfaceWasResized(int width, int height)
{
    m_pPriv->SurfaceWasResized(width, height);
}

// Set this before Init, which copies the path into the asset locator just before UserInit. A later
// call changes the stored string but not the locator's base.
void CVUApp::SetAssetsPath(const CVUString& path)
{
    m_pPriv->m_AssetsPath = path;
}

void CVUApp::SetDataPath(const CVUString& path)
{
    m_pPriv->m_DataPath = path;
}

void CVUApp::SetExternalPath(const CVUString& path)
{
    m_pPriv->m_ExternalPath = path;
}

void CVUApp::SetVersion(const CVUString& version)
{
    m_pPriv->m_Version = version;
}

// The reference is to the stored string itself, so a later SetAssetsPath changes what the caller
// sees.
const CVUString& CVUApp::GetAssetsPath() const
{
    return m_pPriv->m_AssetsPath;
}

const CVUString& CVUApp::GetDataPath() const
{
    return m_pPriv->m_DataPath;
}

const CVUString& CVUApp::GetExternalPath() const
{
    return m_pPriv->m_ExternalPath;
}

const CVUString& CVUApp::GetVersion() const
{
    return m_pPriv->m_Version;
}

void CVUApp::SetDefaultOrientation(VUViewProperty::Orientation orientation)
{
    m_pPriv->m_eDefaultOrientation = orientation;
}

VUViewProperty::Orientation CVUApp::GetDefaultOrientation() const
{
    return m_pPriv->m_eDefaultOrientation;
}

void CVUApp::SetDefaultStatusBarVisibility(VUViewProperty::StatusBar visibility)
{
    m_pPriv->m_eDefaultStatusBarVisibility = visibility;
}

VUViewProperty::StatusBar CVUApp::GetDefaultStatusBarVisibility() const
{
    return m_pPriv->m_eDefaultStatusBarVisibility;
}

void CVUApp::SetDefaultNavigationBarVisibility(VUViewProperty::NavigationBar visibility)
{
    m_pPriv->m_eDefaultNavigationBarVisibility = visibility;
}

VUViewProperty::NavigationBar CVUApp::GetDefaultNavigationBarVisibility() const
{
    return m_pPriv->m_eDefaultNavigationBarVisibility;
}

CVUSceneManager* CVUApp::GetSceneManager()
{
    return m_pPriv->m_pSceneManager;
}

CVUFramework* CVUApp::GetMainFramework()
{
    return m_pPriv->m_pFramework;
}

CVURenderSystem* CVUApp::GetMainRenderSystem()
{
    return m_pPriv->m_pRenderSystem;
}

CVUDevPanel* CVUApp::GetDevPanel() const
{
    return m_pPriv->m_pDevPanel;
}

void CVUApp::InitializeDevPanel()
{
    m_pPriv->InitializeDevPanel();
}

bool CVUApp::LoadFont(const CVUString& path, VU_UID* id, bool relativeToCurrentDirectory)
{
    return m_pPriv->LoadFont(path, id, relativeToCurrentDirectory);
}

bool CVUApp::LoadFont(const VU_UINT8* data, VU_UINT32 size, VU_UID* id)
{
    return m_pPriv->LoadFont(data, size, id);
}

bool CVUApp::PostEvent(CVUEvent* event, VU_EVENT_PRIORITY priority, bool front)
{
    return m_pPriv->PostEvent(event, priority, front);
}

bool CVUApp::PostEvent(CVUEvent* event, CVUEventHandler* handler, VU_EVENT_PRIORITY priority, bool front)
{
    return m_pPriv->PostEvent(event, handler, priority, front);
}

bool CVUApp::SendEvent(CVUEvent* event)
{
    return m_pPriv->SendEvent(event);
}

bool CVUApp::SendEvent(CVUEvent* event, CVUEventHandler* handler)
{
    return m_pPriv->SendEvent(event, handler);
}

void CVUApp::HandleKeyInputs(const CVUKeyEvent& event)
{
    m_pPriv->HandleKeyInputs(event);
}

// The short form stands for z and attribute both 0.
void CVUApp::HandleActionInputs(int x, int y, VU_EVENT_TYPE type, unsigned char pointerId, bool hover)
{
    m_pPriv->HandleActionInputs(x, y, 0, 0, type, pointerId, hover);
}

void CVUApp::HandleActionInputs(int x, int y, int z, unsigned char attribute, VU_EVENT_TYPE type,
                                unsigned char pointerId, bool hover)
{
    m_pPriv->HandleActionInputs(x, y, z, attribute, type, pointerId, hover);
}

bool CVUApp::Update(bool force, bool advanceTime)
{
    return m_pPriv->Update(force, advanceTime);
}

void CVUApp::SetShowFPS(bool show)
{
    m_pPriv->m_bShowFPS = show;
}

bool CVUApp::GetShowFPS() const
{
    return m_pPriv->m_bShowFPS;
}

// This can lay the overlay's text out again before it answers, so it is more than a read of a
// stored number.
int CVUApp::GetFPSBandHeight() const
{
    return m_pPriv->GetFPSBandHeight();
}
