/*
 * Chooses a decoder for a path, a buffer or an existing asset and runs it on the calling thread or
 * as a job on the load threads. An asynchronous job is entered in m_jobs and given to the thread
 * manager; when done it reports through OnJobFinished, and OnJobsFinished later calls the
 * listeners on the loader's own thread. The list of finished ids and its delivery flag are guarded
 * by m_finishedMutex, while m_jobs has no lock and belongs to the loader's thread. Registered
 * decoders are owned by the loader and must outlive the jobs using them.
 */
#include "asset/VuAssetLoader.h"

#include <algorithm>
#include <cstdio>

#include <sched.h>

#include "asset/VuAsset.h"
#include "asset/VuAssetDecoder.h"
#include "asset/VuAssetLoadParams.h"
#include "asset/VuAssetLocator.h"
#include "asset/VuDecoderThread.h"
#include "logging/VuLog.h"
#include "thread/VuLoadThreadManager.h"
#include "utility/VuStdLib.h"

namespace
{
const char* const LOG_TAG = "CVUAssetLoader";
const int MAX_LOAD_THREADS = 6;
const unsigned int SIGNATURE_BYTES = 128;

// Extensions are lowered with ASCII rules: a locale's case mapping ("GIF" to
// "gıf" under Turkish rules) would miss the decoder.
CVUString AsciiLower(const CVUString& text)
{
    std::string lowered = text.ToStdString();
    for (size_t i = 0; i < lowered.size(); ++i)
    {
        // 'G' becomes 71 - 65 + 97 = 103, which is 'g'. Bytes of multi-byte UTF-8 characters lie
        // outside A to Z and pass unchanged.
        if (lowered[i] >= 'A' && lowered[i] <= 'Z')
        {
            lowered[i] = static_cast<char>(lowered[i] - 'A' + 'a');
        }
    }
    return CVUString(lowered);
}

// The extension used to choose a decoder: everything after the path's last "."
// (directories included), with the nine-patch and compressed endings taken whole.
bool ExtensionOf(const CVUString& path, CVUString* extension)
{
    const std::string& text = path.ToStdString();
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos)
    {
        // The output is left untouched here, so the caller must test the result before using it.
        return false;
    }
    std::string result = text.substr(dot + 1);
    const char* const endings[] = {".9.png", ".compressed.png"};
    for (size_t i = 0; i < 2; ++i)
    {
        // For ui/button.9.png the last dot gives png; the ending is then found at index 9, and the
        // text from index 10 on, 9.png, replaces it.
        const size_t at = text.rfind(endings[i]);
        if (at != std::string::npos)
        {
            result = text.substr(at + 1);
        }
    }
    *extension = AsciiLower(CVUString(result));
    return true;
}

// The load threads: six, or fewer where the process may run on fewer processors.
// More threads than processors only take turns on them, and each turn is a switch
// of threads and of the memory in use; a decode waiting for its file still leaves
// the processor to the thread that issued the loads.
int LoadThreadCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0)
    {
        // With the number of processors unknown, the upper limit is used.
        return MAX_LOAD_THREADS;
    }
    const int processors = CPU_COUNT(&allowed);
    // Two processors give 2 threads, eight give 6, and a count of 0 still gives 1, so that loads
    // can always run.
    return processors < 1 ? 1 : (processors < MAX_LOAD_THREADS ? processors : MAX_LOAD_THREADS);
}

// One locator, built on first use, serves every loader in the process, so setting it through one
// loader changes it for all.
CVUAssetLocator& ClassLocator()
{
    static CVUAssetLocator s_locator;
    return s_locator;
}
}  // namespace

CVUAssetLoader::CVUAssetLoader()
    : m_decoders(),
      m_jobs(),
      m_nextJobId(0),
      m_pLoadThreadManager(new CVULoadThreadManager(LoadThreadCount())),
      m_finishedMutex(CVUMutex::VU_MUTEX_MODE_NORMAL),
      m_finished(),
      m_bDeliveryQueued(false),
      m_jobsFinished()
{
    // Connected before the load threads start, so no job can finish while the signal has no
    // receiver. The queued connection moves the call from the load thread that signals to the
    // loader's thread.
    m_jobsFinished.Connect(*this, &CVUAssetLoader::OnJobsFinished, VU_CONNECTION_QUEUED);
    m_pLoadThreadManager->StartThread(CVUThread::VU_START_TYPE_WAIT_UNTIL_RUNNING);
}

CVUAssetLoader::~CVUAssetLoader()
{
    // No completion may reach this loader any more.
    DisconnectAll();
    for (std::map<int, CVUDecoderThread*>::iterator it = m_jobs.begin(); it != m_jobs.end(); ++it)
    {
        // After Unload the job is the manager's to delete, so the map is cleared below without
        // deleting its pointers.
        it->second->Abort();
        m_pLoadThreadManager->Unload(it->second);
    }
    m_jobs.clear();
    // The manager joins the load threads and deletes the jobs before the
    // decoders they may still be using go away.
    delete m_pLoadThreadManager;
    m_pLoadThreadManager = nullptr;
    for (size_t i = 0; i < m_decoders.size(); ++i)
    {
        // Only decoders still registered are deleted; one taken out with RemoveDecoder is no
        // longer the loader's.
        delete m_decoders[i];
    }
    m_decoders.clear();
}

// The loader takes ownership of the decoder and deletes it in its destructor.
void CVUAssetLoader::AddDecoder(CVUAssetDecoder* decoder)
{
    if (decoder == nullptr)
    {
        VU_LOG("CVUAssetLoader::AddDecoder", VU_LOG_SEVERITY_ERROR, "No decoder specified.");
        return;
    }
    // A second entry for the same decoder would be deleted twice at the end.
    if (std::find(m_decoders.begin(), m_decoders.end(), decoder) != m_decoders.end())
    {
        return;
    }
    // New decoders go to the front and are asked first: adding A and then B gives the order B, A,
    // so B wins for an extension that both support.
    m_decoders.insert(m_decoders.begin(), decoder);
}

void CVUAssetLoader::RemoveDecoder(CVUAssetDecoder* decoder)
{
    if (decoder == nullptr)
    {
        VU_LOG("CVUAssetLoader::RemoveDecoder", VU_LOG_SEVERITY_ERROR, "No decoder specified.");
        return;
    }
    // The decoder is not deleted and passes back to the caller, who must keep it alive while a job
    // already started with it may still run.
    m_decoders.erase(std::remove(m_decoders.begin(), m_decoders.end(), decoder), m_decoders.end());
}

// Asking for the base kind CVUAsset accepts decoders of every type. Null parameters are never held
// against a decoder, so one that needs them can be chosen here and then fail in its decode.
bool CVUAssetLoader::Qualifies(CVUAssetDecoder* decoder, const CVURuntimeTypeInfo& kind,
                               const CVUAssetLoadParams* params)
{
    const bool kindPasses = kind == CVUAsset::GetClassTypeInfo() || decoder->SupportsType(kind);
    return kindPasses && (params == nullptr || decoder->SupportsParams(params));
}

// Searches twice: first by extension over all the decoders, then by the first bytes of the file.
// The file is opened only when no extension fits, and a path without a dot fails before its
// content is looked at. The returned decoder stays owned by the loader.
CVUAssetDecoder* CVUAssetLoader::GetDecoder(const CVURuntimeTypeInfo& kind, const CVUString& path,
                                            const CVUAssetLoadParams* params)
{
    if (path.IsEmpty())
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "GetDecoder - No path given for %s", kind.GetName().GetData());
        return nullptr;
    }
    CVUString extension;
    if (!ExtensionOf(path, &extension))
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "GetDecoder - No file extension given for %s",
               kind.GetName().GetData());
        return nullptr;
    }
    for (size_t i = 0; i < m_decoders.size(); ++i)
    {
        if (Qualifies(m_decoders[i], kind, params) && m_decoders[i]->IsExtensionSupported(extension))
        {
            return m_decoders[i];
        }
    }
    FILE* file = VU_FOPEN(nullptr, path.GetData(), "rb");
    if (file == nullptr)
    {
        return nullptr;
    }
    unsigned char buffer[SIGNATURE_BYTES] = {0};
    const size_t read = fread(buffer, 1, SIGNATURE_BYTES, file);
    VU_FCLOSE(file);
    // The decoders are promised a full 128 bytes, so a shorter file, say one of 90 bytes, cannot
    // be recognised by content and gets no decoder.
    if (read < SIGNATURE_BYTES)
    {
        VU_LOG(LOG_TAG, VU_LOG_SEVERITY_ERROR, "Could not read %s. Read %d bytes, expected %d bytes", path.GetData(),
               static_cast<int>(read), static_cast<int>(SIGNATURE_BYTES));
        return nullptr;
    }
    for (size_t i = 0; i < m_decoders.size(); ++i)
    {
        if (Qualifies(m_decoders[i], kind, params) && m_decoders[i]->IsFormatSupported(buffer, SIGNATURE_BYTES))
        {
            return m_decoders[i];
        }
    }
    return nullptr;
}

// Data in memory has no extension, so the first qualified decoder that recognises the bytes is
// taken.
CVUAssetDecoder* CVUAssetLoader::GetDecoder(const CVURuntimeTypeInfo& kind, const unsigned char* data,
                                            unsigned int size, const CVUAssetLoadParams* params)
{
    if (data == nullptr)
    {
        return nullptr;
    }
    for (size_t i = 0; i < m_decoders.size(); ++i)
    {
        if (Qualifies(m_decoders[i], kind, params) && m_decoders[i]->IsFormatSupported(data, size))
        {
            return m_decoders[i];
        }
    }
    return nullptr;
}

// Searches by the asset's own class, path and parameters, which is what lets an unloaded asset be
// loaded again without further arguments.
CVUAssetDecoder* CVUAssetLoader::GetDecoder(const CVUSharedPtr<CVUAsset>& asset)
{
    if (!asset)
    {
        return nullptr;
    }
    return GetDecoder(asset->GetRuntimeTypeInfo(), asset->GetPath(), asset->GetLoadParameters());
}

// Runs the same search as GetDecoder for memory, but without parameters, as only the extension of
// the matching decoder is wanted. An empty string means that nothing matched.
CVUString CVUAssetLoader::ProbeExtension(const CVURuntimeTypeInfo& kind, const unsigned char* data,
                                         unsigned int size) const
{
    if (data == nullptr)
    {
        return CVUString();
    }
    for (size_t i = 0; i < m_decoders.size(); ++i)
    {
        CVUAssetDecoder* decoder = m_decoders[i];
        const bool kindPasses = kind == CVUAsset::GetClassTypeInfo() || decoder->SupportsType(kind);
        if (kindPasses && decoder->IsFormatSupported(data, size))
        {
            return decoder->GetExtension();
        }
    }
    return CVUString();
}

CVUString CVUAssetLoader::ProbeExtension(const unsigned char* data, unsigned int size) const
{
    return ProbeExtension(CVUAsset::GetClassTypeInfo(), data, size);
}

CVUAssetLocator* CVUAssetLoader::GetAssetLocator()
{
    return &ClassLocator();
}

void CVUAssetLoader::SetAssetLocator(const CVUAssetLocator& locator)
{
    // Assigned over the shared object, so pointers obtained earlier from GetAssetLocator stay
    // valid and see the new settings.
    ClassLocator() = locator;
}

CVUSharedPtr<CVUAsset> CVUAssetLoader::Load(const CVURuntimeTypeInfo& kind, const CVUString& name,
                                            CVUAssetLoadParams* params)
{
    CVUAssetDecoder* decoder = GetDecoder(kind, name, params);
    if (decoder == nullptr)
    {
        return CVUSharedPtr<CVUAsset>();
    }
    const CVUString path = GetAssetLocator()->GetPath(name, kind);
    CVUSharedPtr<CVUAsset> asset = decoder->DecodeAsset(path, params);
    if (asset)
    {
        asset->SetLoaded(true);
        // Set here because a decoder may create its asset without a path, as the shader object
        // decoder does; a later reload reads the file from this path.
        asset->SetPath(path, CVUAsset::PATH_TYPE_FILE);
    }
    return asset;
}

CVUSharedPtr<CVUAsset> CVUAssetLoader::LoadFromPath(const CVURuntimeTypeInfo& kind, const CVUString& path,
                                                    CVUAssetLoadParams* params)
{
    CVUAssetDecoder* decoder = GetDecoder(kind, path, params);
    if (decoder == nullptr)
    {
        return CVUSharedPtr<CVUAsset>();
    }
    // The path is used as it stands, without the locator.
    CVUSharedPtr<CVUAsset> asset = decoder->DecodeAsset(path, params);
    if (asset)
    {
        asset->SetLoaded(true);
        asset->SetPath(path, CVUAsset::PATH_TYPE_FILE);
    }
    return asset;
}

CVUSharedPtr<CVUAsset> CVUAssetLoader::LoadFromPath(const CVUString& path, CVUAssetLoadParams* params)
{
    return LoadFromPath(CVUAsset::GetClassTypeInfo(), path, params);
}

bool CVUAssetLoader::LoadFromPath(const CVUSharedPtr<CVUAsset>& asset)
{
    CVUAssetDecoder* decoder = GetDecoder(asset);
    if (decoder == nullptr)
    {
        return false;
    }
    const bool loaded = decoder->DecodeAsset(asset);
    // The flag follows the result, so a failed reload marks the asset as not loaded. A null asset
    // cannot get this far, since GetDecoder returns null for it.
    asset->SetLoaded(loaded);
    return loaded;
}

CVUSharedPtr<CVUAsset> CVUAssetLoader::Load(const CVURuntimeTypeInfo& kind, const unsigned char* data,
                                            unsigned int size, CVUAssetLoadParams* params)
{
    CVUAssetDecoder* decoder = GetDecoder(kind, data, size, params);
    if (decoder == nullptr)
    {
        return CVUSharedPtr<CVUAsset>();
    }
    CVUSharedPtr<CVUAsset> asset = decoder->DecodeAsset(data, size, params);
    if (asset)
    {
        // No path is set, because an asset decoded from memory has no file to be reloaded from.
        asset->SetLoaded(true);
    }
    return asset;
}

int CVUAssetLoader::LoadAsync(const CVURuntimeTypeInfo& kind, const CVUString& name, CVUAssetLoadParams* params,
                              DecodeListener* listener, void* userData)
{
    // Resolved before the decoder is chosen, so both the choice and the job work on the same path.
    const CVUString path = GetAssetLocator()->GetPath(name, kind);
    return StartAsyncLoad(kind, path, nullptr, 0, params, listener, userData);
}

int CVUAssetLoader::LoadAsyncFromPath(const CVURuntimeTypeInfo& kind, const CVUString& path,
                                      CVUAssetLoadParams* params, DecodeListener* listener, void* userData)
{
    return StartAsyncLoad(kind, path, nullptr, 0, params, listener, userData);
}

int CVUAssetLoader::LoadAsyncFromPath(const CVUString& path, CVUAssetLoadParams* params, DecodeListener* listener,
                                      void* userData)
{
    return StartAsyncLoad(CVUAsset::GetClassTypeInfo(), path, nullptr, 0, params, listener, userData);
}

int CVUAssetLoader::LoadAsync(const CVURuntimeTypeInfo& kind, const unsigned char* data, unsigned int size,
                              CVUAssetLoadParams* params, DecodeListener* listener, void* userData)
{
    return StartAsyncLoad(kind, CVUString(), data, size, params, listener, userData);
}

// Starts every kind of asynchronous load. The decoder is chosen here, on the calling thread, which
// may open the file to read its first bytes; only the decode itself is left to the job. Since
// m_jobs has no lock, this must be called on the loader's thread.
int CVUAssetLoader::StartAsyncLoad(const CVURuntimeTypeInfo& kind, const CVUString& path, const unsigned char* data,
                                   unsigned int size, CVUAssetLoadParams* params, DecodeListener* listener,
                                   void* userData)
{
    CVUAssetDecoder* decoder =
        data != nullptr ? GetDecoder(kind, data, size, params) : GetDecoder(kind, path, params);
    if (decoder == nullptr)
    {
        // No job exists in this case and the listener is never called, so the caller has to check
        // for -1. Job ids start at 0, which is a valid one.
        return -1;
    }
    const int jobId = m_nextJobId++;
    // The job gets either a path or data, never both: when data is given, the path is passed
    // empty.
    CVUDecoderThread* job = new CVUDecoderThread(this, jobId, decoder, data != nullptr ? CVUString() : path, data,
                                                 size, params, listener, userData);
    // Entered before it can complete: completions arrive on this thread only.
    m_jobs[jobId] = job;
    m_pLoadThreadManager->Load(job);
    return jobId;
}

// Only tells the job to stop. Its entry stays in m_jobs until OnJobComplete or the destructor
// removes it, and an id that is unknown or already completed is ignored.
void CVUAssetLoader::AbortAsyncLoad(int jobId)
{
    std::map<int, CVUDecoderThread*>::iterator found = m_jobs.find(jobId);
    if (found != m_jobs.end())
    {
        found->second->Abort();
    }
}

void CVUAssetLoader::OnJobComplete(int jobId)
{
    std::map<int, CVUDecoderThread*>::iterator found = m_jobs.find(jobId);
    if (found == m_jobs.end())
    {
        return;
    }
    CVUDecoderThread* job = found->second;
    // Erased before the listener runs, so a listener that calls AbortAsyncLoad with this id finds
    // nothing and does no harm.
    m_jobs.erase(found);
    // The job is released before its listener hears of it: the listener may
    // delete the loader.
    CVUAssetLoader::DecodeListener* listener = nullptr;
    CVUSharedPtr<CVUAsset> result;
    void* userData = nullptr;
    // Listener, result and user data are moved into locals first, because the job may no longer
    // exist after Unload.
    job->TakeCompletion(&listener, &result, &userData);
    m_pLoadThreadManager->Unload(job);
    if (listener != nullptr)
    {
        // Must stay the last statement: no member may be touched once the listener has run.
        listener->OnDecodeComplete(jobId, result, 0, userData);
    }
}

// Called as a job ends, possibly on a load thread, so it touches nothing but the guarded list and
// flag before it signals.
void CVUAssetLoader::OnJobFinished(int jobId)
{
    bool queue = false;
    {
        CVUAutoMutex lock(m_finishedMutex);
        m_finished.push_back(jobId);
        // When jobs 3, 4 and 5 finish before a delivery, job 3 finds the flag false and queues
        // one; 4 and 5 find it true and only add their ids.
        queue = !m_bDeliveryQueued;
        m_bDeliveryQueued = true;
    }
    // One queued delivery for every job that finishes before the loader's thread
    // takes them: no event, and no wake-up of that thread, per job.
    if (queue)
    {
        // Signalled after the lock is released, as OnJobsFinished takes the same mutex.
        m_jobsFinished();
    }
}

void CVUAssetLoader::OnJobsFinished()
{
    std::vector<int> batch;
    {
        CVUAutoMutex lock(m_finishedMutex);
        // The whole list is taken in one step, so the mutex is free while the listeners run and
        // load threads can go on reporting.
        batch.swap(m_finished);
        // A job finishing from now on queues a delivery of its own.
        m_bDeliveryQueued = false;
    }
    // Must be created before the first listener is called, so that it can tell afterwards whether
    // the loader still exists. The batch is a local and outlives the loader.
    CVUCourse::Watch watch(m_course);
    for (size_t i = 0; i < batch.size(); ++i)
    {
        OnJobComplete(batch[i]);
        // Has to be asked after every job and before any member is used again, the mutex below
        // included.
        if (!watch.Lives())
        {
            return;  // a listener deleted the loader, and its jobs with it
        }
    }
    // The list's memory goes back for the next batch, unless jobs have finished
    // meanwhile.
    batch.clear();
    CVUAutoMutex lock(m_finishedMutex);
    // Swapping into a list that is not empty would move the newly reported ids into the local
    // batch and lose them with it.
    if (m_finished.empty())
    {
        m_finished.swap(batch);
    }
}
