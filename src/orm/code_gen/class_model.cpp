/*
 * Works out which members a table's class has, what their types are and what C++ calls them. The
 * ClassModel constructor collects the relations, derives the members from columns and relations,
 * and then names them. That order matters, because naming needs the complete list of properties
 * and the classes that add_master and add_slaves have put into declared_classes. The model keeps
 * references and raw pointers into the schema, which must outlive it.
 */
#include "code_gen/class_model.h"

#include "code_gen/cpp_names.h"

#include <orm/metadata_errors.h>

#include <algorithm>

namespace Zq {

namespace {

// These index the two sides of a relation: side 0 is the one that is referred to, side 1 the one
// that holds the foreign key.
constexpr int MASTER = 0;
constexpr int SLAVE = 1;

/// Each table with a class that a foreign key refers to, once, in the order of the columns.
std::vector<const Table *> referenced_class_tables(const Schema &schema, const Table &table)
{
    std::vector<const Table *> tables;
    for (const Column &column : table) {
        if (!column.has_fk())
            continue;
        const Table &referenced = schema.table(column.fk_table_name());
        if (!referenced.class_name().empty() &&
            std::find(tables.begin(), tables.end(), &referenced) == tables.end())
            tables.push_back(&referenced);
    }
    return tables;
}

// Whether the header of `from` includes that of `target`, directly or not.
bool includes(const Schema &schema, const Table &from, const Table &target,
              std::set<const Table *> &visited)
{
    // A depth-first search along the foreign keys. A table already in visited is not entered
    // again, so a cycle such as A to B to A ends even when the target lies outside it.
    for (const Table *next : referenced_class_tables(schema, from))
        if (next == &target ||
            (visited.insert(next).second && includes(schema, *next, target, visited)))
            return true;
    return false;
}

// Of two headers that include each other, either may be read while the other's class is unknown.
bool master_includes_slave(const ClassModel &slave, const Relation &relation)
{
    const Table *master = relation.get_table(MASTER);
    std::set<const Table *> visited;
    // A relation may have no master table, which counts as no cycle. A table that refers to itself
    // is left out as well, since its class is the one being defined and needs no declaration ahead
    // of it.
    return master && master != &slave.table &&
           includes(slave.schema, *master, slave.table, visited);
}

// The class must stand on the given side and the schema must name a property there. In a relation
// of a class with itself both sides can qualify, which gives the class two members.
bool has_member(const ClassModel &model, const Relation &relation, int side)
{
    return relation.type() == Relation::ONE2MANY && relation.side(side) == model.name &&
           relation.has_attr(side, "property");
}

void add_master(ClassModel &model, const Relation &relation)
{
    const String master = checked_class_name(relation.side(MASTER));
    const bool incomplete = master_includes_slave(model, relation);
    if (incomplete)
        model.declared_classes.insert(master);
    // The nested Client::Holder needs the complete class Client, while the typedef ClientHolder
    // needs just its declaration. The second form is taken when the header of Client leads back to
    // this one.
    const String type = master + (incomplete ? "Holder" : "::Holder");
    model.relation_members.push_back({{relation.attr(SLAVE, "property"), {}}, type, false});
}

// The slave's class is declared, not included. For a slave Item the member is an ItemHolder if the
// relation has a single slave, and a Zq::ManagedList<Item> otherwise.
void add_slaves(ClassModel &model, const Relation &relation)
{
    const String slave = checked_class_name(relation.side(SLAVE));
    const bool single = relation.has_single_slave();
    model.declared_classes.insert(slave);
    const String type = single ? slave + "Holder" : "Zq::ManagedList<" + slave + ">";
    model.relation_members.push_back({{relation.attr(MASTER, "property"), {}}, type, single});
}

void add_members(ClassModel &model)
{
    // The position counts the skipped foreign key columns too: of id, client_id and total, with
    // client_id a foreign key, the members get positions 0 and 2.
    for (size_t position = 0; position < model.table.size(); ++position) {
        const Column &column = model.table.column(position);
        if (!column.has_fk())
            model.column_members.push_back({{column.prop_name(), {}}, position});
    }
    for (const Relation *relation : model.relations)
        if (has_member(model, *relation, SLAVE))
            add_master(model, *relation);
    for (const Relation *relation : model.relations)
        if (has_member(model, *relation, MASTER))
            add_slaves(model, *relation);
}

// A member with the name of one of these types would hide it from the declarations in the class. A
// property Client beside the type Client::Holder thus becomes Client_.
std::set<String> mentioned_types(const ClassModel &model)
{
    std::set<String> types{model.name};
    for (const String &declared : model.declared_classes)
        types.insert({declared, declared + "Holder"});
    for (const Relation *relation : model.relations)
        if (has_member(model, *relation, SLAVE))
            types.insert(relation->side(MASTER));
    return types;
}

void name_members(ClassModel &model)
{
    // Columns and relations are named together because they share the scope of the class, so a
    // property used by both is rejected. The pointers lead into the model's vectors, which must
    // not grow until the names are set.
    std::vector<ClassMember *> members;
    for (ClassMember &member : model.column_members)
        members.push_back(&member);
    for (ClassMember &member : model.relation_members)
        members.push_back(&member);

    std::vector<String> properties;
    for (const ClassMember *member : members)
        properties.push_back(member->property);
    const MemberNames name_of(model.name, properties, mentioned_types(model));
    for (ClassMember *member : members)
        member->name = name_of(member->property);
}

// The Columns structure is a scope of its own and holds the foreign key columns too. Such a column
// may therefore have the same property name as a relation member of the class.
void name_columns(ClassModel &model)
{
    std::vector<String> properties;
    for (const Column &column : model.table)
        properties.push_back(column.prop_name());
    const MemberNames name_of(model.name, properties, mentioned_types(model));
    for (const String &property : properties)
        model.column_names.push_back(name_of(property));
}

} // namespace

ClassModel::ClassModel(const Schema &schema, const Table &table)
    : schema(schema), table(table), name(checked_class_name(table.class_name()))
{
    for (auto it = schema.rels_lower_bound(name); it != schema.rels_upper_bound(name); ++it)
        relations.push_back(it->second.get());
    add_members(*this);
    name_members(*this);
    name_columns(*this);
}

std::vector<String> ClassModel::included_classes() const
{
    std::vector<String> classes;
    for (const Table *referenced : referenced_class_tables(schema, table))
        classes.push_back(checked_class_name(referenced->class_name()));
    return classes;
}

bool ClassModel::has_surrogate_key() const
{
    // The exception is the answer "no" here; errors of other types pass through to the caller.
    try {
        table.get_surrogate_pk();
        return true;
    } catch (const TableHasNoSurrogatePK &) {
        return false;
    }
}

} // namespace Zq
