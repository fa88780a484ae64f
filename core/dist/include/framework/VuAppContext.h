#ifndef VUAPPCONTEXT_H
#define VUAPPCONTEXT_H

class CVUApp;
class CVUScreen;
class CVUSurface;

// The process-wide application context: the current application object, drawing
// surface and screen. Created and changed on the main thread.
class CVUAppContext
{
public:
    // Creates an empty context on the first call.
    static CVUAppContext* GetInstance();
    // The context when it exists, else null (never creates one).
    static CVUAppContext* PeekInstance();

    ~CVUAppContext();

    // Not owned.
    void SetApp(CVUApp* app)
    {
        m_pApp = app;
    }
    CVUApp* GetApp() const
    {
        return m_pApp;
    }
    // Not owned.
    void SetSurface(CVUSurface* surface)
    {
        m_pSurface = surface;
    }
    CVUSurface* GetSurface() const
    {
        return m_pSurface;
    }
    // Deletes the screen held before; the context owns the new one.
    void SetScreen(CVUScreen* screen);
    CVUScreen* GetScreen() const
    {
        return m_pScreen;
    }

private:
    CVUAppContext();
    CVUAppContext(const CVUAppContext&) = delete;
    CVUAppContext& operator=(const CVUAppContext&) = delete;

    CVUSurface* m_pSurface;
    CVUScreen* m_pScreen;
    CVUApp* m_pApp;
};

#endif
