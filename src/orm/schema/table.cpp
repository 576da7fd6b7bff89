/*
 * Keeps a table's columns, a lookup of their positions by name, and the positions and names of its
 * key columns, which add_column() updates together. Rows become keys through one shared helper
 * that follows the key positions, so a row must hold its values in column order. Relations are
 * matched to the table by its class name and are filed again whenever the class or the schema is
 * set.
 */
#include <orm/table.h>

#include <orm/schema.h>

#include "schema/sql_name.h"

#include <algorithm>

namespace Zq {

namespace {

/// Assigns in place, so a key that is filled row after row keeps its storage.
template <class ValueAt>
bool fill_key(const Table &table, Key &key, ValueAt value_at)
{
    const auto &names = table.pk_fields();
    key.first = table.name();
    key.second.resize(names.size());

    // A null value makes the result false, but the loop goes on, so the key is still filled
    // completely.
    bool complete = true;
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto &[name, value] = key.second[i];
        name = names[i];
        value = value_at(table.pk_indices()[i]);
        complete = complete && !value.is_null();
    }
    return complete;
}

const String &checked_name(const String &name)
{
    if (!is_sql_name(name))
        throw BadTableName(name);
    return name;
}

} // namespace

Table::Table(const String &name, const String &xml_name, const String &class_name)
    : name_(checked_name(name)), name_hash_(std::hash<String>()(name)),
      xml_name_(mk_xml_name(name, xml_name)), class_name_(class_name)
{}

void Table::set_name(const String &name)
{
    // The check runs before the assignment, so a refused name leaves the old name and its hash as
    // they were.
    name_ = checked_name(name);
    name_hash_ = std::hash<String>()(name_);
}

void Table::set_seq_name(const String &seq_name)
{
    if (!is_sql_name_or_none(seq_name))
        throw BadName("sequence", seq_name);
    seq_name_ = seq_name;
}

void Table::set_class_name(const String &class_name)
{
    class_name_ = class_name;
    // Relations are matched by class name, so the lists made for the old class must be built
    // again.
    set_schema(schema_);
}

void Table::set_schema(const Schema *schema)
{
    schema_ = schema;
    // Without clearing, setting the same schema twice would file its relations twice. A null
    // schema leaves both lists empty.
    for (auto &relations : relations_on_)
        relations.clear();
    if (schema)
        for (auto relation = schema->rel_begin(); relation != schema->rel_end(); ++relation)
            file_relation(**relation);
}

void Table::file_relation(const Relation &relation)
{
    // A relation from a class to itself is filed under both sides. The lists hold bare pointers,
    // so a relation must outlive its entry here.
    for (const int n : {0, 1})
        if (relation.side(n) == class_name_)
            relations_on_[n].push_back(&relation);
}

void Table::add_column(const Column &column)
{
    // Only a column made by Column() has no name.
    if (column.name().empty())
        throw BadColumnName(name_, column.name());
    const std::size_t *existing = index_by_name_.find(StrUtils::str_to_upper(column.name()));
    if (existing && columns_[*existing].name() != column.name())
        throw BadColumnName(name_, column.name(),
                            "differs from '" + columns_[*existing].name() +
                                "' only in letter case");

    const std::size_t index = existing ? *existing : columns_.size();
    if (existing)
        columns_[index] = column;
    else
        columns_.push_back(column);

    // This binds the stored copy; the caller's own column is bound only by the operator<< that
    // takes it by non-const reference.
    columns_[index].set_table(*this);
    index_by_name_.set(column.name(), index);
    update_pk(index);
}

// Key columns stand in the order in which they joined the key. With columns A and B and B alone in
// the key, replacing A by a key column gives the positions 1, 0.
void Table::update_pk(std::size_t index)
{
    const auto place = std::find(pk_indices_.begin(), pk_indices_.end(), index);
    const bool was_pk = place != pk_indices_.end();
    const bool is_pk = columns_[index].is_pk();
    if (is_pk && !was_pk)
        pk_indices_.push_back(index);
    else if (was_pk && !is_pk)
        pk_indices_.erase(place);

    pk_fields_.clear();
    for (const std::size_t pk_index : pk_indices_)
        pk_fields_.push_back(columns_[pk_index].name());
}

Table &Table::operator<<(const Column &column)
{
    add_column(column);
    return *this;
}

Table &Table::operator<<(Column &column)
{
    add_column(column);
    column.set_table(*this);
    return *this;
}

std::size_t Table::idx_by_name(std::string_view name) const
{
    if (const std::size_t *index = index_by_name_.find(name))
        return *index;
    throw ColumnNotFoundInMetaData(name_, String(name));
}

const Column *Table::find_column(std::string_view name) const
{
    const std::size_t *index = index_by_name_.find(name);
    return index ? &columns_[*index] : nullptr;
}

// Only a key of exactly one INTEGER or LONGINT column qualifies; a composite key or one of another
// type throws.
const String &Table::get_surrogate_pk() const
{
    if (pk_indices_.size() == 1) {
        const Column &key = columns_[pk_indices_.front()];
        if (key.type() == Value::LONGINT || key.type() == Value::INTEGER)
            return key.name();
    }
    throw TableHasNoSurrogatePK(name_);
}

bool Table::mk_key(const std::vector<Value> &values, Key &key) const
{
    return fill_key(*this, key, [&](std::size_t i) -> const Value & { return values[i]; });
}

bool Table::mk_key(const std::vector<std::pair<String, Value>> &row, Key &key) const
{
    // Values are taken by position; the names in the row are not compared with the columns.
    return fill_key(*this, key, [&](std::size_t i) -> const Value & { return row[i].second; });
}

Key Table::mk_key(const std::vector<std::pair<String, Value>> &row) const
{
    Key key;
    mk_key(row, key);
    return key;
}

Key Table::mk_key(LongInt id) const
{
    Key key;
    key.second.emplace_back(get_surrogate_pk(), id);
    key.first = name_;
    return key;
}

void Table::mk_sample_key(std::vector<int> &type_codes, Key &key) const
{
    fill_key(*this, key, [&](std::size_t i) {
        const int type = columns_[i].type();
        // Codes are appended in key order, one for each key column, after whatever the vector
        // already holds.
        type_codes.push_back(type);
        Value zero("0");
        zero.fix_type(type);
        return zero;
    });
}

} // namespace Zq
