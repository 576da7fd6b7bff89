#pragma once

#include <util/dict_base.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

namespace Zq {

/// A dictionary in the order in which its keys were first inserted. Removing an entry takes linear
/// time. DictBase adds has(), empty_key(), get(), get_as(), set() and pop().
template <class K = String, class V = String>
class OrderedDict : public DictBase<OrderedDict<K, V>, K, V> {
public:
    /// An entry points at its key, which lives in the dictionary's index.
    using value_type = std::pair<const K *, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using size_type = std::size_t;

    OrderedDict() = default;
    OrderedDict(OrderedDict &&) = default;

    OrderedDict(const OrderedDict &other) : entries_(other.entries_), index_(other.index_)
    {
        for (const auto &[key, position] : index_)
            entries_[position].first = &key;
    }

    OrderedDict(const std::map<K, V> &entries)
    {
        entries_.reserve(entries.size());
        for (const auto &[key, value] : entries)
            this->set(key, value);
    }

    OrderedDict &operator=(OrderedDict other) noexcept
    {
        entries_.swap(other.entries_);
        index_.swap(other.index_);
        return *this;
    }

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    size_type size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    /// Appends an entry with an empty value for a new key.
    V &operator[](const K &key)
    {
        const auto [node, is_new] = index_.try_emplace(key, size());
        try {
            if (is_new)
                entries_.emplace_back(&node->first, V());
        } catch (...) {
            index_.erase(node);
            throw;
        }
        return entries_[node->second].second;
    }

    /// These three raise KeyError unless the position is below size().
    const V &value_at(size_type position) const { return entries_[checked(position)].second; }
    V &value_at(size_type position) { return entries_[checked(position)].second; }
    V pop_at(size_type position) { return take(*entries_[checked(position)].first); }

    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(size());
        for (const auto &entry : entries_)
            result.push_back(*entry.first);
        return result;
    }

    /// Stores every entry of `other`. Keys that are here already keep their positions.
    OrderedDict &update(const OrderedDict &other)
    {
        for (const auto &[key, value] : other)
            (*this)[*key] = value;
        return *this;
    }

    /// The same keys and values in the same order.
    friend bool operator==(const OrderedDict &a, const OrderedDict &b)
    {
        const auto same = [](const auto &x, const auto &y) { return x.second == y.second; };
        return a.index_ == b.index_ && std::equal(a.begin(), a.end(), b.begin(), same);
    }

    /// Orders by the sorted (key, position) pairs, and then by the values in insertion order.
    friend bool operator<(const OrderedDict &a, const OrderedDict &b)
    {
        if (a.index_ != b.index_)
            return a.index_ < b.index_;
        const auto less = [](const auto &x, const auto &y) { return x.second < y.second; };
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less);
    }

private:
    friend DictBase<OrderedDict, K, V>;

    size_type checked(size_type position) const
    {
        if (position >= size())
            throw KeyError("index out of bounds");
        return position;
    }

    const V *lookup(const K &key) const
    {
        const auto node = index_.find(key);
        return node == index_.end() ? nullptr : &entries_[node->second].second;
    }

    V take(const K &key)
    {
        const size_type removed = index_.extract(key).mapped();
        for (auto &[other_key, position] : index_)
            if (position > removed)
                --position;
        V value = std::move(entries_[removed].second);
        entries_.erase(entries_.begin() + removed);
        return value;
    }

    std::vector<value_type> entries_;
    std::map<K, size_type> index_;
};

} // namespace Zq
