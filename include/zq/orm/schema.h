#pragma once

#include <orm/relation.h>
#include <orm/table.h>

#include <map>
#include <string_view>
#include <vector>

namespace Zq {

class Expression;

/// The tables and relations of one database, of which it shares ownership.
///
/// One thread fills it, then calls fill_fkeys() and check_cycles(). From then on its const members
/// change nothing, and any number of threads may call them.
class ZQORM_API Schema {
public:
    using TblMap = std::map<String, Table::Ptr, std::less<>>;
    using RelMap = std::multimap<String, Relation::Ptr, std::less<>>;

    Schema() = default;
    Schema(const Schema &) = delete;
    /// Shares the other's tables and relations and binds them to this schema, which then works
    /// whether or not the other lives on.
    Schema &operator=(const Schema &other);
    /// Unbinds the tables and relations that no other schema has taken over.
    ~Schema();

    /// Replaces a table of the same name; relations to that one are unbound until fill_fkeys().
    /// @throws BadTableName if the name is not an identifier, or differs from that of another
    ///         table only in letter case.
    /// @throws TableWithoutColumns
    void add_table(Table::Ptr table);
    Schema &operator<<(Table::Ptr table);
    /// Does nothing if an equal relation is already there.
    void add_relation(Relation::Ptr relation);

    /// Completes the foreign keys that name only a table, and binds every relation to its tables.
    /// @throws TableNotFoundInMetaData, ClassNotFoundInMetaData
    /// @throws FkNotFoundInMetaData if a one-to-many relation has no foreign key that references
    ///         exactly the master's key.
    void fill_fkeys();
    /// Checks the foreign keys and sets the depth of each table: 1 without foreign keys, greater
    /// below such a table, and 0 when no such table leads to it.
    /// @throws IntegrityCheckFailed on a missing table or column, and on a cycle of two tables or
    ///         more, whether or not any other table leads to it; the message names its tables.
    void check_cycles();

    /// A table is found under its name as declared, all in upper case and all in lower case.
    /// @throws TableNotFoundInMetaData
    const Table &table(std::string_view name) const;
    const Table &operator[](std::string_view name) const { return table(name); }
    /// Like table(), but null when there is no such table.
    const Table *find_table(std::string_view name) const;
    /// @throws ClassNotFoundInMetaData
    const Table &find_table_by_class(const String &class_name) const;

    /// The (name, table) pairs in name order.
    TblMap::const_iterator tbl_begin() const { return tables_.begin(); }
    TblMap::const_iterator tbl_end() const { return tables_.end(); }
    std::size_t tbl_count() const { return tables_.size(); }

    /// The relations in the order they were added.
    Relations::const_iterator rel_begin() const { return relations_.begin(); }
    Relations::const_iterator rel_end() const { return relations_.end(); }
    std::size_t rel_count() const { return relations_.size(); }

    /// The (class name, relation) pairs of the relations that have the class on either side.
    RelMap::const_iterator rels_lower_bound(std::string_view class_name) const
    {
        return relations_by_class_.lower_bound(class_name);
    }
    RelMap::const_iterator rels_upper_bound(std::string_view class_name) const
    {
        return relations_by_class_.upper_bound(class_name);
    }
    /// Both bounds at once.
    std::pair<RelMap::const_iterator, RelMap::const_iterator>
    rels_filed_under(std::string_view class_name) const
    {
        return relations_by_class_.equal_range(class_name);
    }

    /// The first relation of `class1` that has `class2` on its other side and whose "property" on
    /// side `prop_side` is `relation_name`, or null. An empty name or class matches any.
    const Relation *find_relation(const String &class1, const String &relation_name = String(),
                                  const String &class2 = String(), int prop_side = 0) const;
    /// @throws AssertError if the tables are not related.
    const Relation &find_single_relation_between_tables(const String &table1,
                                                        const String &table2) const;
    /// Joins each table to the one before it along their relation. The names are names, never SQL.
    /// @throws BadTableName if one is not a name (see ColumnExpr), before anything is looked up.
    Expression join_expr(const std::vector<String> &table_names) const;

    /// Writes the DDL script to a file, or to standard output when `file_name` is empty.
    /// @throws SqlDialectError, CodeGenError
    void export_ddl(const String &file_name, const String &dialect_name) const;
    /// Writes the XML configuration to a file.
    /// @throws CodeGenError
    void export_xml(const String &file_name) const;

private:
    void bind(Relation &relation) const;
    void unbind(Table &table) noexcept;
    void clear_backrefs() noexcept;
    void fix_backrefs();
    void complete_foreign_key(Column &column) const;

    NameIndex<const Table *> tables_by_spelling_;
    TblMap tables_;
    RelMap relations_by_class_;
    Relations relations_;
};

/// The schema of the process, which generated classes fill and init_schema() completes.
ZQORM_API Schema &theSchema();

} // namespace Zq
