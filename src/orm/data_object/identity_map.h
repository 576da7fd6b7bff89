#pragma once

#include "data_object/key_values.h"

#include <orm/data_object.h>

#include <vector>

namespace Zq {

/// Finds the object of a row by its table and key. It owns nothing, and stores no keys: it is a
/// hash table chained through the objects themselves.
class IdentityMap {
public:
    /// The values must be of the key columns' types.
    DataObject *find(const Table &table, const KeyValues &key) const;
    /// The mapped object that has the key of `obj`, which may be `obj` itself.
    DataObject *find_like(const DataObject &obj) const;

    /// Maps `obj`, whose key must not be mapped yet.
    void insert(DataObject &obj);
    /// Does nothing if `obj` is not mapped. Its key may have changed since it was.
    void erase(DataObject &obj) noexcept;
    /// Drops the buckets, without touching the objects.
    void clear() noexcept;

private:
    static std::uint32_t hash_key(const Table &table, const KeyValues &key);
    std::size_t bucket_of(std::uint32_t hash) const
    {
        return hash % static_cast<std::uint32_t>(buckets_.size());
    }
    void chain(DataObject &obj) noexcept;
    void grow();

    std::vector<DataObject *> buckets_;
    std::size_t size_ = 0;
};

} // namespace Zq
