#ifndef VUASSET_H
#define VUASSET_H

#include <atomic>
#include <utility>

#include "smartptr/VuEnableSharedFromThis.h"
#include "smartptr/VuRtti.h"
#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"
#include "utility/VuTypes.h"

class CVUAssetLoadParams;

// Base of every resource the engine loads, builds or shares. An asset is always
// owned through CVUSharedPtr. It carries the id the asset manager gave it, the
// name the manager finds it by, the file it is decoded from and optional decoder
// options; Load decodes it lazily through the framework's asset loader.
class CVUAsset : public CVUEnableSharedFromThis<CVUAsset>
{
    VU_DECLARE_RTTI(CVUAsset, void, VU_RTTI_NON_INSTANTIABLE)

public:
    static constexpr VU_UID INVALID_ID = -1;

    // How SetPath reads its text: a file path, or a bare asset name that the
    // asset locator resolves for the asset's own kind.
    enum PATH_TYPE
    {
        PATH_TYPE_FILE = 0,
        PATH_TYPE_NAME = 1
    };

    CVUAsset();
    virtual ~CVUAsset();

    // Bytes held on the CPU side (first) and on the GPU (second).
    virtual std::pair<VU_UINT32, VU_UINT32> GetApproximateSize() const;
    // Called once by the asset manager when the asset is registered.
    virtual bool Prepare();
    // Runs after Load has decoded the content.
    virtual void OnLoad();
    // Frees the decoded content.
    virtual void OnUnload();

    VU_UID GetID() const
    {
        return m_id.load();
    }
    // Used only by the asset manager.
    void SetID(VU_INT64 id)
    {
        m_id.store(id);
    }

    const CVUString& GetName() const
    {
        return m_name;
    }
    // Renames; a registered asset keeps the manager's name map current. The
    // name is written under the asset manager's lock, so that the manager's
    // traversals may read it from any thread.
    void SetName(const CVUString& name);

    const CVUString& GetPath() const
    {
        return m_path;
    }
    void SetPath(const CVUString& text, PATH_TYPE type);

    CVUAssetLoadParams* GetLoadParameters() const
    {
        return m_pLoadParams;
    }
    // The asset owns the parameters from now on; parameters it held are deleted.
    void SetLoadParameters(CVUAssetLoadParams* params);

    bool IsLoaded() const
    {
        return m_bLoaded;
    }
    void SetLoaded(bool loaded)
    {
        m_bLoaded = loaded;
    }

    // Decodes the content when needed; the loaded flag.
    bool Load();
    // Drops the decoded content of a file-backed asset.
    void Unload();

    void SetApproximateSize(VU_UINT32 size)
    {
        m_approximateSize = size;
    }

    // True only when this asset's path is not empty and equals the other's.
    bool Equals(const CVUSharedPtr<CVUAsset>& other) const;

private:
    // Writes the name under its own lock.
    friend class CVUAssetManager;

    CVUAsset(const CVUAsset&) = delete;
    CVUAsset& operator=(const CVUAsset&) = delete;

    bool m_bLoaded;
    std::atomic<VU_UID> m_id;
    VU_UINT32 m_approximateSize;
    CVUString m_name;
    CVUString m_path;
    CVUAssetLoadParams* m_pLoadParams;
};

#endif
