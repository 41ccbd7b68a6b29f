#pragma once

#include "box_key.h"

#include <QList>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace box {

// Entries by box key in one array sorted by key: a box of 100 000 keys is one allocation instead
// of 100 000 tree nodes, and a lookup is a binary search. Opening a box appends in key order; a
// later new key moves the bytes of the entries after it (relocatable types), a few megabytes.
template<typename T> class KeyMap
{
public:
    using value_type = std::pair<BoxKey, T>;
    using iterator = typename QList<value_type>::iterator;
    using const_iterator = typename QList<value_type>::const_iterator;

    void reserve(size_t count) { m_entries.reserve(qsizetype(count)); }
    // For a key above every key present.
    void appendInOrder(BoxKey key, T value)
    {
        Q_ASSERT(m_entries.empty() || m_entries.back().first < key);
        m_entries.emplaceBack(std::move(key), std::move(value));
    }

    size_t size() const { return size_t(m_entries.size()); }
    bool empty() const { return m_entries.isEmpty(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    iterator find(const BoxKey& key)
    {
        return matching(m_entries, lowerBound(m_entries, key), key);
    }
    const_iterator find(const BoxKey& key) const
    {
        return matching(m_entries, lowerBound(m_entries, key), key);
    }
    size_t count(const BoxKey& key) const { return find(key) != end() ? 1 : 0; }
    const T& at(const BoxKey& key) const
    {
        const auto it = find(key);
        if (it == end())
            throw std::out_of_range("no entry for the key");
        return it->second;
    }

    // Returns true when the key was present.
    bool insert_or_assign(const BoxKey& key, T value)
    {
        const auto it = lowerBound(m_entries, key);
        if (matching(m_entries, it, key) != end()) {
            it->second = std::move(value);
            return true;
        }
        m_entries.insert(it, value_type(key, std::move(value)));
        return false;
    }
    // Returns true when the key was present.
    bool erase(const BoxKey& key)
    {
        const auto it = find(key);
        if (it == end())
            return false;
        m_entries.erase(it);
        return true;
    }
    void erase(const_iterator it) { m_entries.erase(it); }

private:
    template<typename Entries> static auto lowerBound(Entries& entries, const BoxKey& key)
    {
        return std::lower_bound(entries.begin(), entries.end(), key,
                                [](const value_type& e, const BoxKey& k) { return e.first < k; });
    }
    // `it` if it holds `key`, else the end.
    template<typename Entries, typename It>
    static It matching(Entries& entries, It it, const BoxKey& key)
    {
        return it != entries.end() && it->first == key ? it : entries.end();
    }

    QList<value_type> m_entries;
};

} // namespace box
