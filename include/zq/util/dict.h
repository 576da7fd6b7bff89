/*
 * Wraps a std::map, so entries stay sorted by key and iteration follows that order. The shared
 * operations come from DictBase, which casts itself to this class and calls back into lookup(),
 * take() and operator[]. Reads go through lookup() and leave the map unchanged, whereas the
 * non-const operator[] may insert.
 */
#pragma once

#include <util/dict_base.h>

#include <initializer_list>
#include <map>
#include <vector>

namespace Zq {

/// A dictionary in key order. DictBase adds has(), empty_key(), get(), get_as(), set() and pop().
template <class K = String, class V = String>
class ZQUTIL_API Dict : public DictBase<Dict<K, V>, K, V> {
public:
    using Map = std::map<K, V>;
    using value_type = typename Map::value_type;
    using iterator = typename Map::iterator;
    using const_iterator = typename Map::const_iterator;
    using size_type = typename Map::size_type;

    Dict() = default;
    Dict(Map entries) : entries_(std::move(entries)) {}
    Dict(std::initializer_list<value_type> entries) : entries_(entries) {}

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    iterator find(const K &key) { return entries_.find(key); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    const_iterator find(const K &key) const { return entries_.find(key); }

    size_type size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    /// @throws KeyError
    const V &operator[](const K &key) const { return this->get(key); }
    /// Inserts an empty value for a new key.
    V &operator[](const K &key) { return entries_[key]; }

    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(size());
        for (const auto &entry : entries_)
            result.push_back(entry.first);
        return result;
    }

    /// Stores every entry of `other`, replacing the values of keys that are here already.
    Dict &update(const Dict &other)
    {
        // Existing keys missing from `other` stay: {a:1, b:2} updated with {b:3, c:4} becomes
        // {a:1, b:3, c:4}.
        for (const auto &[key, value] : other)
            entries_[key] = value;
        return *this;
    }

    void swap(Dict &other) noexcept { entries_.swap(other.entries_); }

    friend bool operator==(const Dict &a, const Dict &b) { return a.entries_ == b.entries_; }
    // Compares entry by entry in key order, key before value, so {a:2} is less than {b:1}.
    friend bool operator<(const Dict &a, const Dict &b) { return a.entries_ < b.entries_; }

private:
    // Lets DictBase reach the private lookup() and take().
    friend DictBase<Dict, K, V>;

    // Null means the key is missing; a key with an empty value still yields a pointer, valid until
    // that entry is removed.
    const V *lookup(const K &key) const
    {
        const auto entry = find(key);
        return entry == end() ? nullptr : &entry->second;
    }

    // The key must be present, since an empty node handle has no mapped(); pop() checks has()
    // first.
    V take(const K &key) { return std::move(entries_.extract(key).mapped()); }

    Map entries_;
};

using StringDict = Dict<String, String>;

extern template class DictBase<StringDict, String, String>;
extern template class Dict<String, String>;

} // namespace Zq
