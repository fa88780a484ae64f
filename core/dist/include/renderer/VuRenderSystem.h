#ifndef VURENDERSYSTEM_H
#define VURENDERSYSTEM_H

#include <atomic>

#include "thread/VuMutex.h"

class CVURenderSystemPriv;
class IVUMaterialFactory;
class IVURenderer;

// The process-wide entry to rendering: owns the factories that build GPU
// objects. The application creates it at start-up and deletes it at teardown;
// deleting it clears the singleton, so a later GetInstance makes a new one.
class CVURenderSystem
{
public:
    // The instance, created on first call; never null.
    static CVURenderSystem* GetInstance();
    // The instance when one exists, else null; never creates one.
    static CVURenderSystem* PeekInstance();

    virtual ~CVURenderSystem();

    // The scene renderer; null until a back end provides one.
    IVURenderer* GetSceneRenderer() const;
    IVUMaterialFactory* GetMaterialFactory() const;

private:
    friend class CVURenderSystemPriv;

    CVURenderSystem();
    CVURenderSystem(const CVURenderSystem&) = delete;
    CVURenderSystem& operator=(const CVURenderSystem&) = delete;

    CVURenderSystemPriv* m_pPriv;

    static CVUMutex m_RenderSystemMutex;
    static std::atomic<CVURenderSystem*> s_pSingleton;
};

#endif
