#pragma once

#include <orm/relation.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace Zq {

/// What an object has for each of its few relations. It reads like a std::map whose key, `first`,
/// is a pointer to a Relation, in the order in which the relations were created.
template <class Entry>
class RelationMap {
public:
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = const_iterator;

    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    const_iterator find(const Relation *relation) const
    {
        auto entry = begin();
        while (entry != end() && entry->first != relation)
            ++entry;
        return entry;
    }

    std::size_t count(const Relation *relation) const { return find(relation) != end(); }

private:
    friend class DataObject;
    friend class RelationObject;

    /// The relation must have an entry.
    Entry &at(const Relation *relation) { return entries_[find(relation) - begin()]; }
    void erase(const Relation *relation) { entries_.erase(find(relation)); }
    void clear() { entries_.clear(); }

    Entry &insert(Entry entry)
    {
        const auto later = std::find_if(begin(), end(), [&](const Entry &other) {
            return entry.first->created_before(*other.first);
        });
        return *entries_.insert(later, std::move(entry));
    }

    std::vector<Entry> entries_;
};

} // namespace Zq
