#pragma once

#include "box_key.h"

#include <QList>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace box {

// Entries by box key in one array sorted by key: a box of 100 000 keys is one allocation instead
// of 100 000 tree nodes, and a lookup is a binary search. Opening a box appends in key order; a
// later new key moves the bytes of the entries after it (relocatable types), a few megabytes, so
// many changes at once go through apply(), which merges them in one pass.
template<typename T> class KeyMap
{
public:
    using value_type = std::pair<BoxKey, T>;
    // A put, or without a value a removal.
    struct Change
    {
        BoxKey key;
        std::optional<T> value;
    };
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

    // Leaves the map as the changes made one by one in their order would, in O(n + k log k)
    // instead of O(n) per new key. Returns how many of them found their key present then (as
    // insert_or_assign() and erase() report it).
    size_t apply(std::vector<Change> changes)
    {
        if (changes.size() == 1) {
            Change& only = changes.front();
            return only.value ? insert_or_assign(only.key, std::move(*only.value))
                              : erase(only.key);
        }
        // Stable, so that the changes of one key keep their order and the last one wins.
        std::stable_sort(changes.begin(), changes.end(),
                         [](const Change& a, const Change& b) { return a.key < b.key; });
        QList<value_type> merged;
        merged.reserve(m_entries.size() + qsizetype(changes.size()));
        auto old = m_entries.begin();
        size_t found = 0;
        for (auto first = changes.begin(); first != changes.end();) {
            const BoxKey& key = first->key;
            for (; old != m_entries.end() && old->first < key; ++old)
                merged.append(std::move(*old));
            bool present = old != m_entries.end() && old->first == key;
            if (present)
                ++old;
            auto next = first;
            for (; next != changes.end() && next->key == key; ++next) {
                found += present ? 1 : 0;
                present = next->value.has_value();
            }
            Change& last = *(next - 1);
            if (last.value)
                merged.emplaceBack(key, std::move(*last.value));
            first = next;
        }
        for (; old != m_entries.end(); ++old)
            merged.append(std::move(*old));
        m_entries = std::move(merged);
        return found;
    }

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
