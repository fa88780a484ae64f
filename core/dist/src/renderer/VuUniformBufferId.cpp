#include "renderer/VuUniformBufferId.h"

#include <map>
#include <vector>

#include "renderer/VuCapabilities.h"
#include "renderer/VuRenderSystem.h"

namespace
{
// Both tables are made on first use, so ids interned by other files'
// static initialisers find them ready.
std::vector<CVUString>& GetStore()
{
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

std::vector<CVUUniformBufferId> CVUUniformBufferId::s_VuTextureMatrixID;
std::vector<CVUUniformBufferId> CVUUniformBufferId::s_VuTextureID;

const CVUString& CVUUniformBufferId::GetUniformName() const
{
    const std::vector<CVUString>& store = GetStore();
    if (m_uID >= store.size())
    {
        static const CVUString s_empty;
        return s_empty;
    }
    return store[m_uID];
}

const std::vector<CVUString>& CVUUniformBufferId::GetUniformBufferStringStore()
{
    return GetStore();
}

void CVUUniformBufferId::Init()
{
    // Creating the render system interns the per-unit ids.
    CVURenderSystem::GetInstance();
}

void CVUUniformBufferId::Init(const CVUCapabilities* capabilities)
{
    // Called for every new render system: the per-unit tables hold as many
    // units as the render system in use has (a null back end has fewer than a
    // GL one made later in the same process, and a GL back end's upper units
    // need their sampler names). The names are interned once, so every unit
    // keeps its id whichever render system asks.
    if (capabilities == nullptr)
    {
        return;
    }
    const VU_INT32 units = capabilities->GetDeviceCapabilities()->m_nMaxTextureImageUnits;
    const size_t count = units > 0 ? static_cast<size_t>(units) : 0u;
    if (count == s_VuTextureID.size())
    {
        return;
    }
    s_VuTextureMatrixID.reserve(count);
    s_VuTextureID.reserve(count);
    for (size_t i = s_VuTextureID.size(); i < count; ++i)
    {
        s_VuTextureMatrixID.push_back(Generate(CVUString::Format("VuTextureMatrix%d", static_cast<int>(i)).GetData()));
        s_VuTextureID.push_back(Generate(CVUString::Format("VuTexture%d", static_cast<int>(i)).GetData()));
    }
    s_VuTextureMatrixID.resize(count);
    s_VuTextureID.resize(count);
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
    std::vector<CVUString>& store = GetStore();
    const VU_UINT32 id = static_cast<VU_UINT32>(store.size());
    store.push_back(key);
    ids.insert(std::make_pair(key, id));
    return CVUUniformBufferId(id);
}
