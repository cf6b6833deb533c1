#pragma once
// NameTable<Value>: a map from names to values for the UI builder's widgets by name,
// where a description may give tens of thousands of names. The entries lie in one
// array in the order their names first came, each with its hash; a small open-
// addressing index of entry numbers finds them. Growing moves the entries once per
// doubling and rebuilds only the index from the stored hashes, so that adding a name
// costs the same however many there are, and freeing the table frees two arrays.

#include "foundation/String.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Tavo {

template <typename Value>
class NameTable
{
public:
    // The value for `name`, or null.
    Value const* find(std::string_view name) const
    {
        if (m_index.empty())
            return nullptr;
        std::uint64_t const h = hash(name);
        for (std::size_t i = h & mask();; i = (i + 1) & mask()) {
            std::uint32_t const slot = m_index[i];
            if (slot == 0)
                return nullptr;
            Entry const& e = m_entries[slot - 1];
            if (e.hash == h && e.name == name)
                return &e.value;
        }
    }

    // Sets the value of `name`, replacing an earlier one.
    void set(std::string_view name, Value value)
    {
        if ((m_entries.size() + 1) * 2 > m_index.size())
            grow();
        std::uint64_t const h = hash(name);
        std::size_t i = h & mask();
        for (;; i = (i + 1) & mask()) {
            std::uint32_t const slot = m_index[i];
            if (slot == 0)
                break;
            Entry& e = m_entries[slot - 1];
            if (e.hash == h && e.name == name) {
                e.value = std::move(value);
                return;
            }
        }
        m_entries.push_back({h, String(std::string(name)), std::move(value)});
        m_index[i] = static_cast<std::uint32_t>(m_entries.size());
    }

    std::size_t size() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::uint64_t hash;
        String name;
        Value value;
    };

    // 64-bit FNV-1a: names are short, and the index takes the low bits.
    static std::uint64_t hash(std::string_view name)
    {
        std::uint64_t h = 0xCBF29CE484222325ull;
        for (unsigned char c : name) {
            h ^= c;
            h *= 0x100000001B3ull;
        }
        return h ^ (h >> 32);
    }

    std::size_t mask() const { return m_index.size() - 1; }

    void grow()
    {
        std::size_t const capacity = m_index.empty() ? 16 : m_index.size() * 2;
        m_index.assign(capacity, 0);
        for (std::size_t n = 0; n < m_entries.size(); ++n) {
            std::size_t i = m_entries[n].hash & mask();
            while (m_index[i] != 0)
                i = (i + 1) & mask();
            m_index[i] = static_cast<std::uint32_t>(n + 1);
        }
        m_entries.reserve(capacity / 2);
    }

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_index; // entry number + 1; 0 is a free place
};

} // namespace Tavo
