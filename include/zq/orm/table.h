#pragma once

#include <orm/column.h>
#include <orm/name_index.h>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace Zq {

class Relation;
class Schema;

/// The description of one table: its columns in order, its key, and how that key is generated.
/// Its columns point back to it, so it is not copied; share it through Table::Ptr.
class ZQORM_API Table {
public:
    using Ptr = boost::shared_ptr<Table>;
    using const_iterator = std::vector<Column>::const_iterator;

    /// `xml_name` goes through mk_xml_name(). A table without `class_name` has no domain class.
    /// @throws BadTableName if the name is not a name (see ColumnExpr).
    explicit Table(const String &name, const String &xml_name = String(),
                   const String &class_name = String());
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const String &name() const { return name_; }
    const String &xml_name() const { return xml_name_; }
    const String &class_name() const { return class_name_; }
    const String &seq_name() const { return seq_name_; }
    bool autoinc() const { return autoinc_; }
    /// Whether the database makes new keys: by autoincrement, or from the sequence where the
    /// dialect has sequences.
    bool generates_key() const { return autoinc_ || !seq_name_.empty(); }
    /// The depth in the graph of foreign keys, set by Schema::check_cycles().
    int get_depth() const { return depth_; }
    const Schema *get_schema() const { return schema_; }
    /// @throws NullPointer if the table belongs to no schema.
    const Schema &schema() const { return *check_not_null(schema_, "get table's schema"); }

    /// @throws BadTableName if the name is not a name (see ColumnExpr).
    void set_name(const String &name);
    void set_xml_name(const String &xml_name) { xml_name_ = xml_name; }
    /// Files the relations of its schema anew under the class.
    void set_class_name(const String &class_name);
    /// An empty name means none.
    /// @throws BadName if the name is not a name (see ColumnExpr).
    void set_seq_name(const String &seq_name);
    void set_autoinc(bool autoinc) { autoinc_ = autoinc; }
    void set_depth(int depth) { depth_ = depth; }
    /// Files the relations of that schema which have its class on a side.
    void set_schema(const Schema *schema);

    /// Appends a copy of the column, or replaces in place the one of the same name.
    /// @throws BadColumnName for a column without a name, and for one whose name differs from
    ///         that of another column only in letter case.
    void add_column(const Column &column);
    Table &operator<<(const Column &column);
    /// Also makes `column` itself point to this table, so that it can be used in expressions.
    Table &operator<<(Column &column);

    std::size_t size() const { return columns_.size(); }
    const_iterator begin() const { return columns_.begin(); }
    const_iterator end() const { return columns_.end(); }

    /// `index` must be below size().
    const Column &column(std::size_t index) const { return columns_[index]; }
    const Column &operator[](std::size_t index) const { return column(index); }

    /// A column is found under its name as declared, all in upper case and all in lower case.
    /// @throws ColumnNotFoundInMetaData
    std::size_t idx_by_name(std::string_view name) const;
    const Column &column(std::string_view name) const { return columns_[idx_by_name(name)]; }
    const Column &operator[](std::string_view name) const { return column(name); }
    /// Like column(), but null when there is no such column.
    const Column *find_column(std::string_view name) const;

    const std::vector<String> &pk_fields() const { return pk_fields_; }
    /// The positions of the key columns, in the order of pk_fields().
    const std::vector<std::size_t> &pk_indices() const { return pk_indices_; }
    /// The name of the only key column, which must be of an integer type.
    /// @throws TableHasNoSurrogatePK
    const String &get_surrogate_pk() const;

    /// Fills `key` from one value per column. Returns false if one of the key's values is null.
    bool mk_key(const std::vector<Value> &values, Key &key) const;
    /// The same for a fetched row, which is read by position: its own names are not compared.
    bool mk_key(const std::vector<std::pair<String, Value>> &row, Key &key) const;
    Key mk_key(const std::vector<std::pair<String, Value>> &row) const;
    /// @throws TableHasNoSurrogatePK
    Key mk_key(LongInt id) const;
    /// Fills `key` with a zero of each key column's type, and appends those types to `type_codes`.
    void mk_sample_key(std::vector<int> &type_codes, Key &key) const;

    /// Replaces `names` by this table's columns that reference the relation's master: those that
    /// side 1 lists in its attribute "key", or else all of them. When they reference the master's
    /// key, they come in the order of its pk_fields().
    /// @throws NullPointer if the master is not bound.
    /// @throws ColumnNotFoundInMetaData, BadColumnName if "key" names an unsuitable column.
    std::vector<String> &find_fk_for(const Relation &relation, std::vector<String> &names) const;

    /// The relations of its schema that have its class on side `n`, in the order they were added.
    /// They are those that Schema::rels_filed_under() lists with the class on that side.
    /// @throws NullPointer if the table belongs to no schema.
    const std::vector<const Relation *> &relations_on(int n) const
    {
        check_not_null(schema_, "get table's schema");
        return relations_on_[n == 0 ? 0 : 1];
    }

private:
    friend class Schema;      // completes the foreign keys of the columns
    friend class IdentityMap; // hashes the name with each key

    void update_pk(std::size_t index);
    /// Adds the relation to relations_on() for each side on which it has the table's class.
    void file_relation(const Relation &relation);

    String name_;
    std::size_t name_hash_;
    String xml_name_;
    String class_name_;
    String seq_name_;
    bool autoinc_ = false;
    std::vector<Column> columns_;
    NameIndex<std::size_t> index_by_name_;
    std::vector<String> pk_fields_;
    std::vector<std::size_t> pk_indices_;
    int depth_ = 0;
    const Schema *schema_ = nullptr;
    std::vector<const Relation *> relations_on_[2];
};

using Tables = std::vector<Table::Ptr>;

} // namespace Zq
