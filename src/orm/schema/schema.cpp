/*
 * Keeps the tables and relations of a schema and the links between them. Tables point back to
 * their schema, which add_table() sets, and relations point to their two tables, which bind()
 * finds by class name. fill_fkeys() belongs after the tables and relations are added, since it
 * completes the foreign keys and binds every relation. Assignment and destruction drop the links
 * before the schema lets go of its tables.
 */
#include <orm/schema.h>

#include "holder_order.h"
#include "schema/foreign_keys.h"

#include <util/singleton.h>

#include <algorithm>

namespace Zq {

namespace {

[[gnu::init_priority(InitOrder::schema_holder)]] SingletonHolder<Schema> schema_holder;

bool connects(const Relation &relation, const String &class1, const String &class2)
{
    return (relation.side(0) == class1 && relation.side(1) == class2) ||
           (relation.side(0) == class2 && relation.side(1) == class1);
}

void check_foreign_key(const Relation &relation)
{
    const Table &master = relation.table(0);
    const Table &slave = relation.table(1);
    if (relation.fk_fields().empty() || !references_key(slave, relation.fk_fields(), master))
        throw FkNotFoundInMetaData(master.name(), slave.name());
}

} // namespace

Schema &theSchema()
{
    return *schema_holder.instance();
}

Schema &Schema::operator=(const Schema &other)
{
    // Copies the pointers, so both schemas share the Table and Relation objects, and
    // fix_backrefs() then makes the tables point to this schema. The old links must be cleared
    // while tables_ and relations_ still list them.
    if (this != &other) {
        clear_backrefs();
        tables_by_spelling_ = other.tables_by_spelling_;
        tables_ = other.tables_;
        relations_by_class_ = other.relations_by_class_;
        relations_ = other.relations_;
        fix_backrefs();
    }
    return *this;
}

Schema::~Schema()
{
    clear_backrefs();
}

void Schema::add_table(Table::Ptr table)
{
    const String &name = check_not_null(table.get(), "add table to schema")->name();
    // A table of the schema is named by a plain name, which its other spellings find.
    if (!StrUtils::is_id(name))
        throw BadTableName(name);
    // With "Orders" present, "ORDERS" throws, while a second "Orders" passes and takes the place
    // of the first.
    if (const Table *other = find_table(StrUtils::str_to_upper(name));
        other && other->name() != name)
        throw BadTableName(name, "differs from '" + other->name() + "' only in letter case");
    if (table->size() == 0)
        throw TableWithoutColumns(name);

    // Adding the same table again keeps its relations bound. A different one must wait until the
    // old is unbound, since the assignment to the slot may destroy the old table.
    Table::Ptr &slot = tables_[name];
    if (slot && slot != table)
        unbind(*slot);
    slot = table;
    tables_by_spelling_.set(name, table.get());
    table->set_schema(this);
}

Schema &Schema::operator<<(Table::Ptr table)
{
    add_table(std::move(table));
    return *this;
}

void Schema::add_relation(Relation::Ptr relation)
{
    const String &master = check_not_null(relation.get(), "add relation to schema")->side(0);
    const String &slave = relation->side(1);
    // The slave's entries are enough to search, since each relation is filed under both of its
    // classes. A duplicate is dropped without an error.
    if (std::any_of(rels_lower_bound(slave), rels_upper_bound(slave),
                    [&](const auto &entry) { return entry.second->eq(*relation); }))
        return;

    relations_.push_back(relation);
    relations_by_class_.emplace(master, relation);
    // A relation of a class to itself is filed once, or a walk over that class would meet it
    // twice.
    if (slave != master)
        relations_by_class_.emplace(slave, relation);
    for (const auto &[name, table] : tables_)
        if (table->get_schema() == this)
            table->file_relation(*relation);
}

void Schema::fill_fkeys()
{
    // Must come before the binding below, which pairs slave columns with the master's key by their
    // fk names.
    for (const auto &[name, table] : tables_)
        for (Column &column : table->columns_)
            if (!column.fk_table_name().empty() && column.fk_name().empty())
                complete_foreign_key(column);

    for (const Relation::Ptr &relation : relations_) {
        bind(*relation);
        if (relation->type() == Relation::ONE2MANY)
            check_foreign_key(*relation);
    }
}

void Schema::complete_foreign_key(Column &column) const
{
    // An unknown master table is not caught here and ends fill_fkeys() with
    // TableNotFoundInMetaData.
    try {
        column.set_fk_name(table(column.fk_table_name()).get_surrogate_pk());
    } catch (const TableHasNoSurrogatePK &) {
        // No single column could be meant, so this one stays without a foreign key.
    }
}

const Table &Schema::table(std::string_view name) const
{
    if (const Table *found = find_table(name))
        return *found;
    throw TableNotFoundInMetaData(String(name));
}

const Table *Schema::find_table(std::string_view name) const
{
    const Table *const *found = tables_by_spelling_.find(name);
    return found ? *found : nullptr;
}

const Table &Schema::find_table_by_class(const String &class_name) const
{
    for (const auto &[name, table] : tables_)
        if (table->class_name() == class_name)
            return *table;
    throw ClassNotFoundInMetaData(class_name);
}

const Relation *Schema::find_relation(const String &class1, const String &relation_name,
                                      const String &class2, int prop_side) const
{
    // class1 must be given, whereas an empty class2 or relation_name matches anything. Of several
    // matches the first in the map's order is returned.
    const auto [first, last] = relations_by_class_.equal_range(class1);
    for (auto entry = first; entry != last; ++entry) {
        const Relation &relation = *entry->second;
        if ((class2.empty() || connects(relation, class1, class2)) &&
            (relation_name.empty() || relation.property(prop_side) == relation_name))
            return &relation;
    }
    return nullptr;
}

const Relation &Schema::find_single_relation_between_tables(const String &table1,
                                                            const String &table2) const
{
    const String &class2 = table(table2).class_name();
    const String &class1 = table(table1).class_name();
    const Relation *relation = find_relation(class1, String(), class2);
    // To find_relation() the empty name of a table without a class means any class.
    ZQ_ASSERT_AS(relation && connects(*relation, class1, class2), "r != NULL");
    return *relation;
}

void Schema::bind(Relation &relation) const
{
    // Both lookups come before set_tables(), so an unknown class throws and leaves the relation as
    // it was.
    const Table &master = find_table_by_class(relation.side(0));
    const Table &slave = find_table_by_class(relation.side(1));
    relation.set_tables(&master, &slave);
}

void Schema::unbind(Table &table) noexcept
{
    // A table that another schema has taken over, as assignment does, keeps its links. One without
    // a schema goes on, to release its relations.
    if (table.get_schema() != this && table.get_schema())
        return;
    table.set_schema(nullptr);
    // Both ends are dropped even if one of the tables stays, so that no relation is left half
    // bound.
    for (const Relation::Ptr &relation : relations_)
        if (relation->get_table(0) == &table || relation->get_table(1) == &table)
            relation->set_tables(nullptr, nullptr);
}

void Schema::clear_backrefs() noexcept
{
    for (const auto &[name, table] : tables_)
        unbind(*table);
}

void Schema::fix_backrefs()
{
    for (const auto &[name, table] : tables_)
        table->set_schema(this);
    for (const Relation::Ptr &relation : relations_)
        bind(*relation);
}

} // namespace Zq
