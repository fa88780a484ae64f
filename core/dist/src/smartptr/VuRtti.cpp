// The type registry and the abstract type descriptor.

#include "smartptr/VuRtti.h"

#include <algorithm>
#include <iostream>
#include <string>

namespace
{
// The engine's colour markup, understood by its text renderer.
const CVUString& GreyMarkup()
{
    // Built on first use, so it is ready even when called while static objects of other files are
    // being constructed.
    static const CVUString s_grey("\\{color:gray}");
    return s_grey;
}

const CVUString& WhiteMarkup()
{
    static const CVUString s_white("\\{color:white}");
    return s_white;
}

const CVUString& RedMarkup()
{
    static const CVUString s_red("\\{color:red}");
    return s_red;
}

// The four-character pieces that draw the tree, in ASCII and box drawing.
struct VuTreeFragments
{
    // The first two pieces stand directly before a type name, headerLast for the last child of its
    // parent. The blank ones fill the columns of outer levels: headerBlank carries the line on to
    // later siblings, headerBlankLast has none left to reach.
    CVUString header;
    CVUString headerLast;
    CVUString headerBlank;
    CVUString headerBlankLast;
};

// Both sets take four columns per level, so the depths line up, though not the same number of
// bytes: a branch is 4 bytes in ASCII and 10 in UTF-8.
const VuTreeFragments& TreeFragments(bool ascii)
{
    static const VuTreeFragments s_ascii = {CVUString("|-- "), CVUString("`-- "), CVUString("|   "),
                                            CVUString("    ")};
    // U+251C U+2500 U+2500, U+2514 U+2500 U+2500, U+2502, UTF-8 encoded.
    static const VuTreeFragments s_unicode = {CVUString("\xE2\x94\x9C\xE2\x94\x80\xE2\x94\x80 "),
                                              CVUString("\xE2\x94\x94\xE2\x94\x80\xE2\x94\x80 "),
                                              CVUString("\xE2\x94\x82   "), CVUString("    ")};
    return ascii ? s_ascii : s_unicode;
}

// Compares the types pointed to; sorting the bare pointers would give an order by address that can
// change from run to run.
bool Compare(const CVURuntimeTypeInfo* a, const CVURuntimeTypeInfo* b)
{
    return *a < *b;
}

// Matches by address, not by name, so a type is found only through the very descriptor object that
// the list holds.
bool Contains(const CVURTTIRegistry::TypeInfoList& list, const CVURuntimeTypeInfo* type)
{
    return std::find(list.begin(), list.end(), type) != list.end();
}

// One type line: the name, its bases when it has more than one, and whether
// it cannot be created by name.
void AppendTypeToString(const CVURuntimeTypeInfo* type, CVUString* out, bool colourMarkup)
{
    CVUString line;
    if (colourMarkup)
    {
        line.Append(WhiteMarkup());
    }
    line.Append(type->GetName());
    const CVURTTIRegistry::TypeInfoList& bases = type->GetBasesTypeInfos();
    // A single base is already visible from the place in the tree, so bases are named from two
    // upwards.
    if (bases.size() >= 2)
    {
        if (colourMarkup)
        {
            line.Append(GreyMarkup());
        }
        line.Append(CVUString(" ("));
        line.Append(CVUString(std::to_string(bases.size()).c_str()));
        line.Append(CVUString(" bases: "));
        line.Append(bases[0]->GetName());
        for (size_t i = 1; i < bases.size(); ++i)
        {
            // The last base is joined with "and", the others with commas: three bases give " (3
            // bases: A, B and C)", two give " (2 bases: A and B)".
            line.Append(CVUString(i + 1 == bases.size() ? " and " : ", "));
            line.Append(bases[i]->GetName());
        }
        line.Append(CVUString(")"));
    }
    // No colour is reset at the end of a line; the next line begins by setting its own.
    if (!type->IsInstantiable())
    {
        if (colourMarkup)
        {
            line.Append(RedMarkup());
        }
        line.Append(CVUString(" (Non-instantiable)"));
    }
    out->Append(line);
}

// The subtree below type, each child on its own line after the prefix.
void GenerateInheritanceTreeString(const CVURTTIRegistry& registry, const CVURuntimeTypeInfo* type,
                                   bool colourMarkup, bool ascii, const CVUString& prefix, CVUString* out)
{
    // Asks for direct subclasses only, as the recursion supplies the deeper levels. A type with
    // two registered bases is therefore drawn, with its subtree, under both. The list is a copy,
    // so sorting it leaves the registry alone.
    CVURTTIRegistry::TypeInfoList children = registry.GetSubclassesTypeInfos(*type, true);
    if (children.empty())
    {
        return;
    }
    // Children in plain name order, unlike the registry order of the queries.
    std::sort(children.begin(), children.end(), Compare);

    const VuTreeFragments& fragments = TreeFragments(ascii);
    const CVUString branch = prefix + fragments.header;
    const CVUString lastBranch = prefix + fragments.headerLast;
    const CVUString continuation = prefix + fragments.headerBlank;
    const CVUString lastContinuation = prefix + fragments.headerBlankLast;

    // For children A and B, where A has a child C, the ASCII lines are "|-- A", "|   `-- C" and
    // "`-- B": A is not last, so its subtree gets the prefix with the bar, and C adds its own
    // branch after it.
    for (size_t i = 0; i < children.size(); ++i)
    {
        const bool last = (i + 1 == children.size());
        // The newline comes before each child, so the finished text does not end in one.
        out->Append(CVUString("\n"));
        if (colourMarkup)
        {
            out->Append(GreyMarkup());
        }
        out->Append(last ? lastBranch : branch);
        AppendTypeToString(children[i], out, colourMarkup);
        GenerateInheritanceTreeString(registry, children[i], colourMarkup, ascii,
                                      last ? lastContinuation : continuation, out);
    }
}
} // namespace

CVURuntimeTypeInfo::CVURuntimeTypeInfo(const CVUString& name) : m_name(name)
{
}

CVURuntimeTypeInfo::~CVURuntimeTypeInfo()
{
}

bool CVURuntimeTypeInfo::operator<(const CVURuntimeTypeInfo& other) const
{
    return m_name < other.m_name;
}

void CVURuntimeTypeInfo::ReportNotCastable(const CVURuntimeTypeInfo& target) const
{
    std::cerr << "Instances of RTTI type with name '" << m_name << "' cannot be cast to the provided type '"
              << target.GetName() << "'." << std::endl;
}

void CVURuntimeTypeInfo::ReportNotInstantiable() const
{
    std::cerr << "RTTI type with name '" << m_name << "' cannot be instantiated." << std::endl;
}

void VuRttiReportClassNotFound(const CVUString& name)
{
    std::cerr << "No class found with name '" << name << "'. The class may need to be registered using " << name
              << "::GetClassTypeInfo().RegisterWithLinker()." << std::endl;
}

// Orders by byte length first and compares contents only for equal lengths, so "Zoo" comes before
// "Apple". Walks over the registry, and the lists built from them, follow this order.
bool CVURTTIRegistry::StringComparator::operator()(const CVUString& a, const CVUString& b) const
{
    const unsigned int sizeA = a.GetSizeInBytes();
    const unsigned int sizeB = b.GetSizeInBytes();
    if (sizeA != sizeB)
    {
        return sizeA < sizeB;
    }
    return a < b;
}

// The local static is constructed on first call, so a registration made during another file's
// static initialisation finds a working registry.
CVURTTIRegistry& CVURTTIRegistry::GetInstance()
{
    static CVURTTIRegistry s_registry;
    return s_registry;
}

CVURTTIRegistry::CVURTTIRegistry()
{
}

CVURTTIRegistry::~CVURTTIRegistry()
{
}

// Returns its argument so that a registration can serve as the initialiser of a reference.
const CVURuntimeTypeInfo& CVURTTIRegistry::RegisterTypeHelper(const CVURuntimeTypeInfo& info)
{
    RegisterType(info, info.GetName());
    return info;
}

// Stores the address of info, not a copy, so the descriptor has to outlive its entry. Neither
// warning stops the registration: the key is the given name, even if the type calls itself
// something else, and a repeated name replaces the earlier entry.
void CVURTTIRegistry::RegisterType(const CVURuntimeTypeInfo& info, const CVUString& name)
{
    if (name != info.GetName())
    {
        std::cerr << "WARNING: Registering a type with a different name [" << name
                  << "] than contained in the type itself [" << info.GetName() << "]" << std::endl;
    }
    if (m_types.find(name) != m_types.end())
    {
        std::cerr << "WARNING: Attempting to register the same RTTI type '" << name
                  << "' multiple times. This can cause undefined behaviour." << std::endl;
    }
    m_types[name] = &info;
}

// Looks for the name used at registration, which may differ from the type's own. Only the map
// entry goes; the descriptor is not deleted. An unknown name changes nothing.
void CVURTTIRegistry::UnregisterType(const CVUString& name)
{
    TypeMap::iterator it = m_types.find(name);
    if (it == m_types.end())
    {
        std::cerr << "WARNING: Could not locate RTTI type with name '" << name << "'" << std::endl;
        return;
    }
    std::cerr << "WARNING: Unregistering type with name '" << name << "'. This can cause undefined behaviour."
              << std::endl;
    m_types.erase(it);
}

const CVURuntimeTypeInfo* CVURTTIRegistry::GetTypeForName(const CVUString& name) const
{
    TypeMap::const_iterator it = m_types.find(name);
    return it == m_types.end() ? nullptr : it->second;
}

// The returned map is a snapshot sorted by CVUString's own comparison instead of the length-first
// order used inside; the descriptors it points to are shared.
std::map<CVUString, const CVURuntimeTypeInfo*> CVURTTIRegistry::GetRegisteredTypes() const
{
    return std::map<CVUString, const CVURuntimeTypeInfo*>(m_types.begin(), m_types.end());
}

CVURTTIRegistry::TypeInfoList CVURTTIRegistry::GetSuperclassesTypeInfos(const CVURuntimeTypeInfo& type,
                                                                        bool directOnly) const
{
    if (directOnly)
    {
        // Direct bases come from the type itself, whether registered or not; the walk below can
        // find registered types only.
        return type.GetBasesTypeInfos();
    }
    TypeInfoList result;
    for (TypeMap::const_iterator it = m_types.begin(); it != m_types.end(); ++it)
    {
        // The inequality test keeps the type out of its own list of superclasses.
        if (*it->second != type && type.CanCastTo(*it->second))
        {
            result.push_back(it->second);
        }
    }
    return result;
}

CVURTTIRegistry::TypeInfoList CVURTTIRegistry::GetSubclassesTypeInfos(const CVURuntimeTypeInfo& type,
                                                                      bool directOnly) const
{
    TypeInfoList result;
    for (TypeMap::const_iterator it = m_types.begin(); it != m_types.end(); ++it)
    {
        const CVURuntimeTypeInfo* candidate = it->second;
        if (directOnly)
        {
            // Each direct subclass once, even when registered under two names.
            if (Contains(candidate->GetBasesTypeInfos(), &type) && !Contains(result, candidate))
            {
                result.push_back(candidate);
            }
        }
        else if (*candidate != type && candidate->CanCastTo(type))
        {
            result.push_back(candidate);
        }
    }
    return result;
}

CVURTTIRegistry::TypeInfoList CVURTTIRegistry::GetRootTypeInfos() const
{
    TypeInfoList result;
    for (TypeMap::const_iterator it = m_types.begin(); it != m_types.end(); ++it)
    {
        if (it->second->GetBasesTypeInfos().empty())
        {
            result.push_back(it->second);
        }
    }
    return result;
}

CVUString CVURTTIRegistry::GenerateInheritanceTreeString(const CVURuntimeTypeInfo& type, bool colourMarkup,
                                                         bool ascii) const
{
    CVUString out;
    // The starting type gets no prefix or newline; its children add theirs. The leading :: on the
    // next call picks the free function, since the plain name would find this member.
    AppendTypeToString(&type, &out, colourMarkup);
    ::GenerateInheritanceTreeString(*this, &type, colourMarkup, ascii, CVUString(), &out);
    return out;
}

// Gives null for a name that is not registered.
const CVURuntimeTypeInfo* VuGetTypeInfo(const CVUString& name)
{
    return CVURTTIRegistry::GetInstance().GetTypeForName(name);
}

const CVURuntimeTypeInfo* VuGetTypeInfo(const char* name)
{
    return VuGetTypeInfo(CVUString(name));
}
