#pragma once

// All that a generated class, and a program that uses one, needs of the library.

#include <orm/domain_base.h>
#include <orm/domain_holder.h>
#include <orm/managed_list.h>
#include <orm/property.h>

#include <boost/iterator/transform_iterator.hpp>

namespace Zq {

/// The rows of a query whose first table is that of T, as objects of class T. To be read once.
template <class T>
class DomainResultSet {
    struct FirstObject {
        T operator()(const ObjectList &row) const { return T(row.front()); }
    };

public:
    explicit DomainResultSet(DataObjectResultSet rows) : rows_(std::move(rows)) {}

    auto begin() { return boost::make_transform_iterator(rows_.begin(), FirstObject()); }
    auto end() { return boost::make_transform_iterator(rows_.end(), FirstObject()); }

private:
    DataObjectResultSet rows_;
};

/// The static object that has class T fill `tbls` and `rels`, and queues them for init_schema().
template <class T>
class DomainMetaDataCreator {
public:
    DomainMetaDataCreator(Tables &tbls, Relations &rels)
    {
        T::create_tables_meta(tbls);
        T::create_relations_meta(rels);
        for (const Table::Ptr &table : tbls)
            DomainObject::register_table_meta(table);
        for (const Relation::Ptr &relation : rels)
            DomainObject::register_relation_meta(relation);
    }
};

/// Completes theSchema() with the metadata of the program's generated classes, and returns it.
/// Call it from main(), before any other thread uses the schema.
/// @throws MetaDataError if the tables and relations do not fit together.
ZQORM_API Schema &init_schema();

} // namespace Zq
