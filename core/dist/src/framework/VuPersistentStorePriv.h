#ifndef VUPERSISTENTSTOREPRIV_H
#define VUPERSISTENTSTOREPRIV_H

#include "utility/VuString.h"

class CVUPersistentStore;

// The file back end of a persistent store: one JSON object per file.
class CVUPersistentStorePriv
{
public:
    CVUPersistentStorePriv();
    virtual ~CVUPersistentStorePriv();

    void SetPub(CVUPersistentStore* store) { m_pPub = store; }

    bool Save(const CVUString& path);
    bool Load(const CVUString& path);
    bool Clear(const CVUString& path);
    void RequestSave(const CVUString& path);
    void RequestLoad(const CVUString& path);

    // The file text of the store's entries.
    CVUString ToJson() const;

private:
    CVUPersistentStore* m_pPub;
};

#endif
