#ifndef VUASSETLOADER_H
#define VUASSETLOADER_H

#include <map>
#include <vector>

#include "signal/VuCourse.h"
#include "signal/VuSignal.h"
#include "signal/VuSignalHandler.h"
#include "smartptr/VuSharedPtr.h"
#include "thread/VuMutex.h"
#include "utility/VuString.h"

class CVUAsset;
class CVUAssetDecoder;
class CVUAssetLoadParams;
class CVUAssetLocator;
class CVUDecoderThread;
class CVULoadThreadManager;
class CVURuntimeTypeInfo;

// Turns files, bare asset names and memory buffers into assets through an
// ordered list of decoders, on the calling thread or as numbered jobs on up to
// six load threads (no more than the processors the process may run on). It owns
// its decoders. A decoder added later is consulted first. The asynchronous
// operations are called on the loader's own thread, which needs an event
// dispatcher: the jobs finished meanwhile reach it together, through one queued
// signal, and complete in the order they finished. A listener may delete the
// loader, or abort or start jobs: a job aborted before its turn is not reported.
class CVUAssetLoader : public CVUSignalHandler
{
public:
    // Reports the completion of an asynchronous job on the loader's thread.
    class DecodeListener
    {
    public:
        virtual ~DecodeListener()
        {
        }
        // asset is null when decoding failed or was skipped; reserved is always 0.
        virtual void OnDecodeComplete(int jobId, CVUSharedPtr<CVUAsset> asset, int reserved, void* userData) = 0;
    };

    CVUAssetLoader();
    virtual ~CVUAssetLoader();

    // Puts the decoder at the front and takes ownership; a listed decoder stays put.
    void AddDecoder(CVUAssetDecoder* decoder);
    // Takes the decoder out and gives ownership back.
    void RemoveDecoder(CVUAssetDecoder* decoder);
    unsigned int GetDecoderCount() const
    {
        return static_cast<unsigned int>(m_decoders.size());
    }

    CVUAssetDecoder* GetDecoder(const CVURuntimeTypeInfo& kind, const CVUString& path,
                                const CVUAssetLoadParams* params);
    CVUAssetDecoder* GetDecoder(const CVURuntimeTypeInfo& kind, const unsigned char* data, unsigned int size,
                                const CVUAssetLoadParams* params);
    CVUAssetDecoder* GetDecoder(const CVUSharedPtr<CVUAsset>& asset);

    // The first extension of the first decoder of the kind whose signature test
    // accepts the bytes, or "".
    CVUString ProbeExtension(const CVURuntimeTypeInfo& kind, const unsigned char* data, unsigned int size) const;
    CVUString ProbeExtension(const unsigned char* data, unsigned int size) const;

    // The process-wide locator through which names become paths.
    static CVUAssetLocator* GetAssetLocator();
    static void SetAssetLocator(const CVUAssetLocator& locator);

    CVUSharedPtr<CVUAsset> Load(const CVURuntimeTypeInfo& kind, const CVUString& name, CVUAssetLoadParams* params);
    CVUSharedPtr<CVUAsset> LoadFromPath(const CVURuntimeTypeInfo& kind, const CVUString& path,
                                        CVUAssetLoadParams* params);
    CVUSharedPtr<CVUAsset> LoadFromPath(const CVUString& path, CVUAssetLoadParams* params);
    // Decodes into an existing asset; its loaded flag becomes the outcome.
    bool LoadFromPath(const CVUSharedPtr<CVUAsset>& asset);
    CVUSharedPtr<CVUAsset> Load(const CVURuntimeTypeInfo& kind, const unsigned char* data, unsigned int size,
                                CVUAssetLoadParams* params);

    // Job ids, or -1 when no decoder was found.
    int LoadAsync(const CVURuntimeTypeInfo& kind, const CVUString& name, CVUAssetLoadParams* params,
                  DecodeListener* listener, void* userData);
    int LoadAsyncFromPath(const CVURuntimeTypeInfo& kind, const CVUString& path, CVUAssetLoadParams* params,
                          DecodeListener* listener, void* userData);
    int LoadAsyncFromPath(const CVUString& path, CVUAssetLoadParams* params, DecodeListener* listener,
                          void* userData);
    int LoadAsync(const CVURuntimeTypeInfo& kind, const unsigned char* data, unsigned int size,
                  CVUAssetLoadParams* params, DecodeListener* listener, void* userData);
    int StartAsyncLoad(const CVURuntimeTypeInfo& kind, const CVUString& path, const unsigned char* data,
                       unsigned int size, CVUAssetLoadParams* params, DecodeListener* listener, void* userData);
    // The job's listener is not called; a decode not yet begun is skipped.
    void AbortAsyncLoad(int jobId);
    unsigned int GetAsyncJobsCount() const
    {
        return static_cast<unsigned int>(m_jobs.size());
    }

    // On the loader's thread: completes the job (calls its listener, releases it).
    void OnJobComplete(int jobId);
    // On a load thread, when a job's work has ended: the job joins the finished
    // ones; the first of a batch queues their delivery to the loader's thread.
    void OnJobFinished(int jobId);

private:
    CVUAssetLoader(const CVUAssetLoader&) = delete;
    CVUAssetLoader& operator=(const CVUAssetLoader&) = delete;

    // Whether the decoder passes the kind and parameter tests.
    static bool Qualifies(CVUAssetDecoder* decoder, const CVURuntimeTypeInfo& kind,
                          const CVUAssetLoadParams* params);
    // On the loader's thread: completes every job finished so far.
    void OnJobsFinished();

    std::vector<CVUAssetDecoder*> m_decoders;
    std::map<int, CVUDecoderThread*> m_jobs;
    int m_nextJobId;
    CVULoadThreadManager* m_pLoadThreadManager;
    // The jobs finished on the load threads and not yet taken by the loader's
    // thread, and whether their delivery is queued (both under the mutex).
    CVUMutex m_finishedMutex;
    std::vector<int> m_finished;
    bool m_bDeliveryQueued;
    CVUSignal<> m_jobsFinished;
    // Watched across a batch of completions: a listener may delete the loader.
    CVUCourse m_course;
};

#endif
