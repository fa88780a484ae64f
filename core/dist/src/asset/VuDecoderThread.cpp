/*
 * Runs one decode job for the asset loader. DoInWorkerThread decodes the file or the copied bytes,
 * stores the asset and reports the job id to the loader; OnJobComplete then takes the listener,
 * user data and result out and calls the listener. Abort clears the listener, so a job that has
 * not begun skips its decode and a finished one notifies no one.
 */
#include "asset/VuDecoderThread.h"

#include "asset/VuAsset.h"
#include "asset/VuAssetDecoder.h"
#include "asset/VuAssetLoadParams.h"
#include "asset/VuImageAssetLoadParams.h"
#include "asset/VuShaderObjectAssetLoadParams.h"

// Data and params are copied, so the caller may free them; loader, decoder and listener are kept
// as plain pointers and must outlive their use here.
CVUDecoderThread::CVUDecoderThread(CVUAssetLoader* loader, int jobId, CVUAssetDecoder* decoder, const CVUString& path,
                                   const unsigned char* data, unsigned int size, const CVUAssetLoadParams* params,
                                   CVUAssetLoader::DecodeListener* listener, void* userData)
    : m_pLoader(loader),
      m_pListener(listener),
      m_pUserData(userData),
      m_jobId(jobId),
      m_pDecoder(decoder),
      m_path(path),
      m_bytes(),
      m_paramsMutex(CVUMutex::VU_MUTEX_MODE_NORMAL),
      m_params(CopyParams(params)),
      m_result()
{
    if (data != nullptr && size > 0)
    {
        m_bytes.assign(data, data + size);
    }
}

CVUDecoderThread::~CVUDecoderThread()
{
    Abort();
    m_result.Reset();
}

// Copies by dynamic type, because copying through the base class would slice off the shader or
// image fields.
CVUAssetLoadParams* CVUDecoderThread::CopyParams(const CVUAssetLoadParams* params)
{
    if (params == nullptr)
    {
        return nullptr;
    }
    if (const CVUShaderObjectAssetLoadParams* shader = VuDynamicCast<const CVUShaderObjectAssetLoadParams>(params))
    {
        return shader->Clone();
    }
    if (const CVUImageAssetLoadParams* image = VuDynamicCast<const CVUImageAssetLoadParams>(params))
    {
        return new CVUImageAssetLoadParams(*image);
    }
    return new CVUAssetLoadParams(*params);
}

void CVUDecoderThread::DoInWorkerThread()
{
    if (m_pListener.load() == nullptr)
    {
        // An aborted job is still reported, so the loader hears of its end.
        m_pLoader->OnJobFinished(m_jobId);
        return;
    }
    CVUSharedPtr<CVUAssetLoadParams> params;
    {
        // Takes its own reference under the lock, so an Abort during the decode cannot free the
        // params in use.
        CVUAutoMutex lock(m_paramsMutex);
        params = m_params;
    }
    CVUSharedPtr<CVUAsset> result;
    // An empty path selects the in-memory bytes.
    if (m_path.IsEmpty())
    {
        result = m_pDecoder->DecodeAsset(m_bytes.empty() ? nullptr : m_bytes.data(),
                                         static_cast<unsigned int>(m_bytes.size()), params.Get());
    }
    else
    {
        result = m_pDecoder->DecodeAsset(m_path, params.Get());
    }
    params.Reset();
    if (result)
    {
        result->SetLoaded(true);
        result->SetPath(m_path, CVUAsset::PATH_TYPE_FILE);
    }
    m_result = result;
    // The last use of the job here: the loader's thread may release it from now on.
    m_pLoader->OnJobFinished(m_jobId);
}

void CVUDecoderThread::CleanUp()
{
}

void CVUDecoderThread::OnJobComplete()
{
    CVUAssetLoader::DecodeListener* listener = nullptr;
    CVUSharedPtr<CVUAsset> result;
    void* userData = nullptr;
    TakeCompletion(&listener, &result, &userData);
    if (listener != nullptr)
    {
        listener->OnDecodeComplete(m_jobId, result, 0, userData);
    }
}

// The exchange hands the listener out once; a second call, or one after Abort, gets null.
void CVUDecoderThread::TakeCompletion(CVUAssetLoader::DecodeListener** listener, CVUSharedPtr<CVUAsset>* result,
                                      void** userData)
{
    *listener = m_pListener.exchange(nullptr);
    *userData = m_pUserData.exchange(nullptr);
    *result = m_result;
    m_result.Reset();
}

void CVUDecoderThread::Abort()
{
    m_pListener.store(nullptr);
    m_pUserData.store(nullptr);
    CVUAutoMutex lock(m_paramsMutex);
    m_params.Reset();
}
