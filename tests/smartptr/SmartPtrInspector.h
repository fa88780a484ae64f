/*
 * Reads the strong and weak counts behind a shared or weak pointer as one pair, so that a test can
 * compare both in a single expectation, and turns a CVUString into a std::string through its
 * stream operator.
 */
#ifndef SMARTPTRINSPECTOR_H
#define SMARTPTRINSPECTOR_H

#include <sstream>
#include <string>

#include "smartptr/VuSharedPtr.h"
#include "utility/VuString.h"

// Reads the counts behind a pointer (strong, weak); both 0 without a counter.
struct CVUSmartPtrInspector
{
    template <class T>
    static const CVUReferenceCounter* Counter(const CVUSharedPtr<T>& p)
    {
        return p.m_pReferenceCounter;
    }

    template <class T>
    static const CVUReferenceCounter* Counter(const CVUWeakPtr<T>& p)
    {
        return p.m_pReferenceCounter;
    }

    template <class P>
    static std::pair<unsigned int, unsigned int> Counts(const P& p)
    {
        // Overload resolution picks the Counter that fits P.
        const CVUReferenceCounter* pCounter = Counter(p);
        if (pCounter == nullptr)
        {
            return std::make_pair(0u, 0u);
        }
        // The two counts are read one after the other, so they belong together only while no other
        // thread changes them.
        return std::make_pair(pCounter->GetStrongRefCount(), pCounter->GetWeakRefCount());
    }
};

typedef std::pair<unsigned int, unsigned int> VuCounts;

inline VuCounts Counts(unsigned int strong, unsigned int weak)
{
    return VuCounts(strong, weak);
}

template <class P>
inline VuCounts CountsOf(const P& p)
{
    return CVUSmartPtrInspector::Counts(p);
}

inline std::string ToStd(const CVUString& s)
{
    std::ostringstream out;
    out << s;
    return out.str();
}

#endif
