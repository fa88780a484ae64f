#ifndef VUCHECKEDITERATOR_H
#define VUCHECKEDITERATOR_H

#include <cstddef>
#include <iterator>

#include "utility/VuTypes.h"

namespace vuro_private
{

// A bounded position over an array of code units (bytes, UTF-16 or UTF-32
// units). Reading at the end gives 0, stepping forward at the end stays at the
// end and stepping back at the begin stays at the begin, so a decoder driven
// through it can never read outside the text, whatever the text holds.
template <typename Unit>
class CheckedIterator
{
public:
    typedef std::bidirectional_iterator_tag iterator_category;
    typedef Unit value_type;
    typedef std::ptrdiff_t difference_type;
    typedef const Unit* pointer;
    typedef Unit reference;

    CheckedIterator(const Unit* begin, const Unit* end, const Unit* current)
        : m_begin(begin), m_end(end), m_current(current)
    {
    }

    CheckedIterator(const CheckedIterator& range, const Unit* current)
        : m_begin(range.m_begin), m_end(range.m_end), m_current(current)
    {
    }

    Unit operator*() const { return m_current < m_end ? *m_current : Unit(0); }

    CheckedIterator& operator++()
    {
        if (m_current < m_end)
        {
            ++m_current;
        }
        return *this;
    }

    CheckedIterator operator++(int)
    {
        CheckedIterator copy(*this);
        ++*this;
        return copy;
    }

    CheckedIterator& operator--()
    {
        if (m_current > m_begin)
        {
            --m_current;
        }
        return *this;
    }

    CheckedIterator operator--(int)
    {
        CheckedIterator copy(*this);
        --*this;
        return copy;
    }

    bool operator==(const CheckedIterator& other) const { return m_current == other.m_current; }
    bool operator!=(const CheckedIterator& other) const { return m_current != other.m_current; }
    bool operator<(const CheckedIterator& other) const { return m_current < other.m_current; }

    const Unit* begin() const { return m_begin; }
    const Unit* end() const { return m_end; }
    const Unit* base() const { return m_current; }
    VU_UINT32 distance() const { return static_cast<VU_UINT32>(m_current - m_begin); }

private:
    const Unit* m_begin;
    const Unit* m_end;
    const Unit* m_current;
};

}

#endif
