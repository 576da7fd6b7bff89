#pragma once

#include <orm/relation.h>
#include <orm/schema.h>
#include <orm/table.h>

#include <boost/container/small_vector.hpp>

#include <algorithm>
#include <cmath>

namespace Zq {

/// The values of a key in key order, wherever they lie: in an object, a fetched row or a Key.
using KeyValues = boost::container::small_vector<const Value *, 4>;

inline KeyValues key_values(const Table &table, const Values &row)
{
    KeyValues key;
    for (std::size_t index : table.pk_indices())
        key.push_back(&row[index]);
    return key;
}

/// Whether the values identify a row.
inline bool is_assigned(const KeyValues &key)
{
    return !key.empty() &&
           std::none_of(key.begin(), key.end(), [](const Value *v) { return v->is_null(); });
}

/// Value's equality, except that a NaN is the same as a NaN and nothing else.
inline bool same_value(const Value &a, const Value &b)
{
    if (a.is_null() || b.is_null())
        return a.is_null() && b.is_null();
    if (a.get_type() != Value::FLOAT || b.get_type() != Value::FLOAT)
        return a == b;
    const double x = a.read_as_float(), y = b.read_as_float();
    return x == y || (std::isnan(x) && std::isnan(y));
}

/// A generated class and a session's schema may each have their own description of one table.
inline bool same_table(const Table &a, const Table &b)
{
    return &a == &b || a.name() == b.name();
}

/// Calls `visit(slave's column, master's column)` for each column of the relation's foreign key.
template <class Visit>
void for_each_key_pair(const Relation &relation, const Table &master, Visit visit)
{
    const auto &fk = relation.fk_indices();
    const auto &pk = master.pk_indices();
    for (std::size_t i = 0; i < std::min(fk.size(), pk.size()); ++i)
        visit(static_cast<int>(fk[i]), static_cast<int>(pk[i]));
}

/// Whether the relation is bound to a foreign key that covers the master's key.
inline bool has_whole_fk(const Relation &relation)
{
    return !relation.fk_indices().empty() &&
           relation.fk_indices().size() == relation.table(0).pk_indices().size();
}

/// Calls `visit(relation)` for each relation filed under the class of `table`, in filing order.
template <class Visit>
void for_each_relation_filed_under(const Table &table, Visit visit)
{
    const auto [first, end] = table.schema().rels_filed_under(table.class_name());
    for (auto filed = first; filed != end; ++filed)
        visit(*filed->second);
}

/// Calls `visit(relation)` for each relation, bound to a whole foreign key, in which `table` stands
/// on `side`.
template <class Visit>
void for_each_relation_of(const Table &table, int side, Visit visit)
{
    for_each_relation_filed_under(table, [&](const Relation &relation) {
        const Table *own = relation.get_table(side), *other = relation.get_table(1 - side);
        if (own && other && same_table(*own, table) && has_whole_fk(relation))
            visit(relation);
    });
}

} // namespace Zq
