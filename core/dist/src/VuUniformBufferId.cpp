/*
 * Interns uniform names as small integer ids, so that equal names share one id. A vector turns an
 * id into its name and a map turns a name into its id; Generate fills both together. The built-in
 * ids are made during static initialisation, in the order they are defined below.
 */
#include "renderer/VuUniformBufferId.h"

#include <map>
#include <vector>

namespace
{
// Both tables are made on first use, so ids interned by other files'
// static initialisers find them ready.
std::vector<CVUString>& GetUniformBufferStringStore()
{
    // Allocated with new and never deleted, so the names stay usable while other static objects
    // are being destroyed.
    static std::vector<CVUString>* store = new std::vector<CVUString>();
    return *store;
}

std::map<CVUString, VU_UINT32>& GetUniformBufferIdMap()
{
    static std::map<CVUString, VU_UINT32>* ids = new std::map<CVUString, VU_UINT32>();
    return *ids;
}
}  // namespace

const CVUUniformBufferId CVUUniformBufferId::s_VuMatricesID = CVUUniformBufferId::Generate("VuMatrices");
const CVUUniformBufferId CVUUniformBufferId::s_VuNormalMatrixID = CVUUniformBufferId::Generate("VuNormalMatrix");
const CVUUniformBufferId CVUUniformBufferId::s_VuMVMatrixID = CVUUniformBufferId::Generate("VuMVMatrix");
const CVUUniformBufferId CVUUniformBufferId::s_VuMVPMatrixID = CVUUniformBufferId::Generate("VuMVPMatrix");
const CVUUniformBufferId CVUUniformBufferId::s_VuCameraMatrixID = CVUUniformBufferId::Generate("VuCameraMatrix");
const CVUUniformBufferId CVUUniformBufferId::s_VuModelMatrixID = CVUUniformBufferId::Generate("VuModelMatrix");
const CVUUniformBufferId CVUUniformBufferId::s_VuMeshMatrixID = CVUUniformBufferId::Generate("VuMeshMatrix");
const CVUUniformBufferId CVUUniformBufferId::s_VuAlphaID = CVUUniformBufferId::Generate("VuAlpha");
const CVUUniformBufferId CVUUniformBufferId::s_VuColorID = CVUUniformBufferId::Generate("VuColor");
const CVUUniformBufferId CVUUniformBufferId::s_VuViewportSizeID = CVUUniformBufferId::Generate("VuViewportSize");

const CVUString& CVUUniformBufferId::GetUniformName() const
{
    // The id indexes the store directly, without a range check, so it must come from Generate. The
    // reference points into the vector: interning a new name may move the strings, so copy one
    // that must outlive that.
    return GetUniformBufferStringStore()[m_uID];
}

CVUUniformBufferId CVUUniformBufferId::Generate(const char* name)
{
    std::map<CVUString, VU_UINT32>& ids = GetUniformBufferIdMap();
    const CVUString key(name);
    std::map<CVUString, VU_UINT32>::const_iterator it = ids.find(key);
    if (it != ids.end())
    {
        return CVUUniformBufferId(it->second);
    }
    std::vector<CVUString>& store = GetUniformBufferStringStore();
    // The size before the push is the new entry's index: with three names stored, the next gets id
    // 3. Entries must never be removed or reordered, or existing ids would name other strings.
    const VU_UINT32 id = static_cast<VU_UINT32>(store.size());
    store.push_back(key);
    ids.insert(std::make_pair(key, id));
    return CVUUniformBufferId(id);
}
