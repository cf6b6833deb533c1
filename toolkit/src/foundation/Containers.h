#pragma once
// Dictionary<V>: a small map from String keys to values, kept in insertion order and
// searched linearly - meant for a handful of entries. Use std::map for anything
// larger or sorted.

#include "foundation/String.h"

#include <type_traits>
#include <vector>

namespace Tavo {

template <typename V>
class Dictionary
{
    static_assert(std::is_trivially_copyable_v<V>, "Dictionary holds pointers or plain values");

public:
    // The value stored under `key`. A missing key is first added with the
    // value-initialised V (null or 0), which also marks "absent". The reference stays
    // valid until the next insertion.
    V& operator[](String const& key)
    {
        for (Entry& entry : m_entries) {
            if (entry.m_key.size() == key.size() && entry.m_key == key)
                return entry.m_value;
        }
        m_entries.push_back(Entry{key, V()});
        return m_entries.back().m_value;
    }

    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        String m_key;
        V m_value;
    };
    std::vector<Entry> m_entries;
};

} // namespace Tavo
