#ifndef VUAPPCONTEXT_H
#define VUAPPCONTEXT_H

class CVUScreen;
class CVUSurface;

// The process-wide application context: the current drawing surface and screen.
class CVUAppContext
{
public:
    // Creates an empty context on the first call.
    static CVUAppContext* GetInstance();

    ~CVUAppContext();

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
};

#endif
