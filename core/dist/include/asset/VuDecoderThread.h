#ifndef VUDECODERTHREAD_H
#define VUDECODERTHREAD_H

#include <atomic>
#include <vector>

#include "asset/VuAssetLoader.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuLoadThread.h"
#include "thread/VuMutex.h"
#include "utility/VuString.h"

class CVUAsset;
class CVUAssetDecoder;
class CVUAssetLoadParams;

// One asynchronous decode job: it copies the caller's path or bytes and
// parameters, decodes on a load thread and reports the end of its work to the
// loader from there (OnJobFinished), which completes it later on its own thread.
class CVUDecoderThread : public IVURunOnThread
{
public:
    CVUDecoderThread(CVUAssetLoader* loader, int jobId, CVUAssetDecoder* decoder, const CVUString& path,
                     const unsigned char* data, unsigned int size, const CVUAssetLoadParams* params,
                     CVUAssetLoader::DecodeListener* listener, void* userData);
    virtual ~CVUDecoderThread();

    // On a load thread.
    virtual void DoInWorkerThread() override;
    virtual void CleanUp() override;

    // On the loader's thread: calls the listener when one is still set.
    void OnJobComplete();
    // On the loader's thread: hands over the listener (null when aborted), the
    // user data and the result, and clears them, so that the job can be
    // released before its listener is called.
    void TakeCompletion(CVUAssetLoader::DecodeListener** listener, CVUSharedPtr<CVUAsset>* result,
                        void** userData);
    // Clears the listener and the user data and lets go of the parameter copy.
    void Abort();

    // A copy of the parameters of the same registered kind with the same values,
    // or null for null parameters.
    static CVUAssetLoadParams* CopyParams(const CVUAssetLoadParams* params);

private:
    CVUDecoderThread(const CVUDecoderThread&) = delete;
    CVUDecoderThread& operator=(const CVUDecoderThread&) = delete;

    CVUAssetLoader* m_pLoader;
    std::atomic<CVUAssetLoader::DecodeListener*> m_pListener;
    std::atomic<void*> m_pUserData;
    int m_jobId;
    CVUAssetDecoder* m_pDecoder;
    CVUString m_path;
    std::vector<unsigned char> m_bytes;
    // Guards the parameter pointer, which an abort drops while a decode may hold it.
    CVUMutex m_paramsMutex;
    CVUSharedPtr<CVUAssetLoadParams> m_params;
    CVUSharedPtr<CVUAsset> m_result;
};

#endif
