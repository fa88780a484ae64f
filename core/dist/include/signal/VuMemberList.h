#ifndef VUMEMBERLIST_H
#define VUMEMBERLIST_H

#include <cstddef>
#include <vector>

// A list of registered members (handlers, filters, listeners) walked to call
// each of them, where a member's call may register or unregister any member,
// itself included, or delete the object that owns the list.
//
// A walk calls every member that was listed when it began and is still listed
// when its turn comes, once (once per entry, where a list takes a member
// twice), in the order of registration; a member added during the walk is not
// called by it (the next walk calls it). A member removed and added back during
// the walk is one added during it: the walk does not call it, even where its
// turn had not yet come when it was removed.
//
//     CVUMemberList<Listener*>::Walk walk(m_listeners);
//     for (Listener* listener = nullptr; walk.Next(listener);)
//     {
//         listener->OnThing(this);  // may change the list or delete this
//     }
//     if (!walk.Lives()) return;    // deleted with its list: touch nothing
//
// A walk keeps its place and its end as positions in the list; a removal ahead
// of either moves it back by one, and members are added after the end of every
// open walk. Nothing is allocated: a walk is four words on the stack, linked
// into the list's chain of open walks until it ends, and a list destroyed
// during a walk ends the walk. A list and its walks belong to one thread at a
// time (the owner's lock, if any, is held around both).
template <typename T>
class CVUMemberList
{
public:
    class Walk
    {
    public:
        explicit Walk(CVUMemberList& list)
            : m_pList(&list), m_pNext(list.m_pWalks), m_uAt(0), m_uEnd(list.m_members.size())
        {
            // GCC 12 takes this store of a walk on the stack for a dangling
            // pointer; the destructor (or the list's) unlinks the walk before
            // its frame ends.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
            list.m_pWalks = this;
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif
        }
        ~Walk()
        {
            if (m_pList == nullptr)
            {
                return;
            }
            // Walks end in the reverse order of their start: the one that ends
            // is nearly always the first.
            Walk** link = &m_pList->m_pWalks;
            while (*link != this)
            {
                link = &(*link)->m_pNext;
            }
            *link = m_pNext;
        }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

        // Copies the next member to call into `member`; false when none is
        // left or the list is gone.
        bool Next(T& member)
        {
            const T* entry = NextEntry();
            if (entry == nullptr)
            {
                return false;
            }
            member = *entry;
            return true;
        }
        // The list's entry of the next member to call, not copied; null when
        // none is left or the list is gone. The entry is the list's: any change
        // of the list may move or destroy it, so what the member's call needs
        // is read from it before the call, and nothing of it after.
        const T* NextEntry()
        {
            if (m_pList == nullptr || m_uAt >= m_uEnd)
            {
                return nullptr;
            }
            return &m_pList->m_members[m_uAt++];
        }
        // The list still exists.
        bool Lives() const { return m_pList != nullptr; }

    private:
        friend class CVUMemberList;
        CVUMemberList* m_pList;
        Walk* m_pNext;
        size_t m_uAt;   // the position of the next member to call
        size_t m_uEnd;  // the position after the last member to call
    };

    CVUMemberList() : m_pWalks(nullptr) {}
    // A copy is a list of its own: no walk of the original follows it.
    CVUMemberList(const CVUMemberList& other) : m_members(other.m_members), m_pWalks(nullptr) {}
    CVUMemberList& operator=(const CVUMemberList& other)
    {
        if (this != &other)
        {
            Clear();
            m_members = other.m_members;
        }
        return *this;
    }
    // Every open walk ends.
    ~CVUMemberList()
    {
        for (Walk* walk = m_pWalks; walk != nullptr; walk = walk->m_pNext)
        {
            walk->m_pList = nullptr;
        }
    }

    // Appends the member; false when it is listed already.
    bool Add(const T& member)
    {
        if (Contains(member))
        {
            return false;
        }
        m_members.push_back(member);
        return true;
    }
    // Appends the member, also when it is listed already: each entry is
    // called in its turn.
    void Append(const T& member) { m_members.push_back(member); }
    // Removes the member's first entry; false when it is not listed.
    bool Remove(const T& member)
    {
        const size_t at = Find(member);
        if (at == m_members.size())
        {
            return false;
        }
        m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(at));
        for (Walk* walk = m_pWalks; walk != nullptr; walk = walk->m_pNext)
        {
            walk->m_uAt -= at < walk->m_uAt ? 1 : 0;
            walk->m_uEnd -= at < walk->m_uEnd ? 1 : 0;
        }
        return true;
    }
    // Removes every member: open walks call nobody more.
    void Clear()
    {
        m_members.clear();
        for (Walk* walk = m_pWalks; walk != nullptr; walk = walk->m_pNext)
        {
            walk->m_uAt = 0;
            walk->m_uEnd = 0;
        }
    }
    bool Contains(const T& member) const { return Find(member) != m_members.size(); }
    bool IsEmpty() const { return m_members.empty(); }
    size_t Size() const { return m_members.size(); }
    const T& operator[](size_t at) const { return m_members[at]; }
    const std::vector<T>& Members() const { return m_members; }

private:
    size_t Find(const T& member) const
    {
        size_t at = 0;
        while (at < m_members.size() && !(m_members[at] == member))
        {
            ++at;
        }
        return at;
    }

    std::vector<T> m_members;
    Walk* m_pWalks;
};

#endif  // VUMEMBERLIST_H
