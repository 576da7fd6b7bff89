/*
 * Finds the object that stands for a row by its table and primary key. The chains of the hash
 * table run through next_in_bucket_ in the objects themselves, so the map allocates only when its
 * buckets grow. insert() stores the hash in the object, and the other operations rely on it: an
 * object must be erased before its key changes and inserted again afterwards.
 */
#include "data_object/identity_map.h"

#include "data_object/tracked_object.h"

#include <functional>

namespace Zq {

namespace {

std::uint64_t hash_value(const Value &value)
{
    // Equal keys must hash alike, so both integer types share a branch. Types without a case hash
    // to 0 and are told apart by has_key() alone.
    switch (value.get_type()) {
    case Value::INTEGER:
    case Value::LONGINT:
        return value.as_longint();
    case Value::STRING:
        return std::hash<String>()(value.read_as_string());
    case Value::DECIMAL:
        return value.read_as_decimal().get_value();
    case Value::DATETIME: {
        const DateTime &time = value.read_as_datetime();
        return time.is_special() ? 0 : time.date().day_number() + time.time_of_day().ticks();
    }
    case Value::FLOAT:
        // NaNs can differ in their bits, so they all get one hash.
        return std::isnan(value.read_as_float()) ? 0 : std::hash<double>()(value.read_as_float());
    default:
        return 0;
    }
}

bool has_key(const DataObject &obj, const Table &table, const KeyValues &key)
{
    const auto &indices = obj.table().pk_indices();
    // Comparing both ranges by their ends makes keys of different lengths unequal.
    return same_table(obj.table(), table) &&
           std::equal(indices.begin(), indices.end(), key.begin(), key.end(),
                      [&](std::size_t index, const Value *value) {
                          return same_value(obj.raw_values()[index], *value);
                      });
}

// A prime number of buckets spreads ids that go up in steps as well as those that go up by one.
std::size_t prime_from(std::size_t n)
{
    const auto is_prime = [](std::size_t odd) {
        for (std::size_t divisor = 3; divisor * divisor <= odd; divisor += 2)
            if (odd % divisor == 0)
                return false;
        return true;
    };
    // Only odd divisors are tried, so n is made odd first and stays odd.
    for (n |= 1; !is_prime(n);)
        n += 2;
    return n;
}

} // namespace

// Consecutive ids get consecutive hashes, so that rows read in order walk the buckets in order.
std::uint32_t IdentityMap::hash_key(const Table &table, const KeyValues &key)
{
    std::uint64_t hash = table.name_hash_;
    // Multiplying at each step makes the order of the parts count: (1, 2) and (2, 1) differ.
    for (const Value *value : key)
        hash = hash * 1000003 + hash_value(*value);
    return static_cast<std::uint32_t>(hash + (hash >> 32) * 2654435761U);
}

DataObject *IdentityMap::find(const Table &table, const KeyValues &key) const
{
    // An empty map may have no buckets to look in.
    if (size_ == 0)
        return nullptr;
    const std::uint32_t hash = hash_key(table, key);
    DataObject *obj = buckets_[bucket_of(hash)];
    while (obj && !(tracked(obj)->key_hash_ == hash && has_key(*obj, table, key)))
        obj = tracked(obj)->next_in_bucket_;
    return obj;
}

DataObject *IdentityMap::find_like(const DataObject &obj) const
{
    return find(obj.table(), key_values(obj.table(), obj.raw_values()));
}

void IdentityMap::insert(DataObject &obj)
{
    // Growing comes first, because the bucket of a hash depends on their number.
    if (size_ == buckets_.size())
        grow();
    TrackedObject &books = tracked(obj);
    books.key_hash_ = hash_key(obj.table(), key_values(obj.table(), obj.raw_values()));
    books.mapped_ = true;
    chain(obj);
    ++size_;
}

void IdentityMap::erase(DataObject &obj) noexcept
{
    TrackedObject &books = tracked(obj);
    if (!books.mapped_)
        return;
    DataObject **link = &buckets_[bucket_of(books.key_hash_)];
    // Needs no check for the end of the chain: mapped_ vouches that the object is in the bucket of
    // its stored hash.
    while (*link != &obj)
        link = &tracked(*link)->next_in_bucket_;
    *link = books.next_in_bucket_;
    books.mapped_ = false;
    --size_;
}

void IdentityMap::clear() noexcept
{
    *this = IdentityMap();
}

void IdentityMap::chain(DataObject &obj) noexcept
{
    tracked(obj).next_in_bucket_ = std::exchange(buckets_[bucket_of(tracked(obj).key_hash_)], &obj);
}

// Growing visits every object, most of them long out of the cache, so it is done in large steps.
void IdentityMap::grow()
{
    // Allocated before anything changes, so a failure leaves the map intact. An empty map gets 29
    // buckets; when 29 objects fill them, 145 is raised to the prime 149.
    std::vector<DataObject *> old(prime_from(4 * size_ + 29));
    old.swap(buckets_);
    // The next pointer is read before chain() overwrites it.
    for (DataObject *obj : old)
        while (obj)
            chain(*std::exchange(obj, tracked(obj)->next_in_bucket_));
}

} // namespace Zq
