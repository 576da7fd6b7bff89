#pragma once

#include <orm/schema.h>
#include <util/string_type.h>

#include <set>
#include <vector>

namespace Zq {

/// A data member of a generated class.
struct ClassMember {
    String property; ///< What the schema calls it.
    String name;     ///< What C++ calls it.
};

struct ColumnMember : ClassMember {
    size_t position; ///< Among all columns of the table.
};

struct RelationMember : ClassMember {
    String type;
    bool holds_single_slave;
};

/// What one generated class consists of, with every name checked and fit for C++.
struct ClassModel {
    /// @throws CodeGenError if a class or property name cannot be used.
    ClassModel(const Schema &schema, const Table &table);

    /// The classes whose headers this one's includes: each table with a class that a foreign key
    /// refers to, once.
    std::vector<String> included_classes() const;

    bool has_surrogate_key() const;

    const Schema &schema;
    const Table &table;
    String name;
    /// Every relation that the class takes part in, with or without a member.
    std::vector<const Relation *> relations;
    /// The members of the Columns structure, one for every column.
    std::vector<String> column_names;
    /// The columns without a foreign key.
    std::vector<ColumnMember> column_members;
    /// First the masters, then the slaves.
    std::vector<RelationMember> relation_members;
    /// The classes that members mention while they may still be incomplete.
    std::set<String> declared_classes;
};

} // namespace Zq
