#pragma once

#include <orm/export.h>
#include <orm/metadata_errors.h>
#include <util/string_type.h>
#include <util/value.h>

#include <cstddef>

namespace Zq {

class Table;

/// The element name of a table or column in XML output: `xml_name` itself, except that "-" gives
/// the empty name (not written) and an empty one is derived from `name` (ORM_TEST gives orm-test).
ZQORM_API String mk_xml_name(const String &name, const String &xml_name = String());

/// The description of one column. A copy points to the same table as the original.
class ZQORM_API Column {
public:
    enum { PK = 1, RO = 2, NULLABLE = 4 };

    Column() = default;

    /// `type` is a Value type code; `size` is the greatest length of a string (0: no limit).
    /// `xml_name` goes through mk_xml_name(); an empty `prop_name` means the name in lower case.
    /// An empty `fk_name` is completed by Schema::fill_fkeys(); empty names mean none.
    /// @throws BadColumnName if the name is not an identifier; BadName, BadTableName or
    ///         BadColumnName if its index or foreign key is not a name (see ColumnExpr).
    /// The default is kept as a configuration holds it (see default_value()), so that the column
    /// saves as one that loads equal.
    /// @throws MetaDataError if the column could not be saved as a configuration: for a type
    ///         other than those of Value from INTEGER to FLOAT, a size on a type other than
    ///         STRING or above INT_MAX, or a default whose text is no value of the type (of a
    ///         FLOAT a finite one, of a STRING one that XML can hold, of a DATETIME only
    ///         "sysdate").
    explicit Column(const String &name, int type = 0, std::size_t size = 0, int flags = 0,
                    const Value &default_value = Value(), const String &fk_table_name = String(),
                    const String &fk_name = String(), const String &xml_name = String(),
                    const String &prop_name = String(), const String &index_name = String());

    /// @throws NullPointer if the column was never stored in a table.
    const Table &table() const { return *check_not_null(table_, "get column's parent table"); }

    const String &name() const { return name_; }
    int type() const { return type_; }
    std::size_t size() const { return size_; }
    int flags() const { return flags_; }
    /// Null when there is none; the string "sysdate" stands for the current time. A LongInt for
    /// either integer type, and otherwise a value of the column's type.
    const Value &default_value() const { return default_value_; }
    /// Empty when the column is left out of XML output.
    const String &xml_name() const { return xml_name_; }
    const String &prop_name() const { return prop_name_; }
    const String &index_name() const { return index_name_; }
    const String &fk_table_name() const { return fk_table_name_; }
    const String &fk_name() const { return fk_name_; }

    bool is_pk() const { return flags_ & PK; }
    bool is_ro() const { return flags_ & RO; }
    bool is_nullable() const { return flags_ & NULLABLE; }
    /// True when both the referenced table and the referenced column are known.
    bool has_fk() const { return !fk_table_name_.empty() && !fk_name_.empty(); }

    void set_table(const Table &table) { table_ = &table; }
    /// @throws BadColumnName if `fk_name` is not a name.
    void set_fk_name(const String &fk_name);

private:
    const Table *table_ = nullptr;
    int type_ = 0;
    int flags_ = 0;
    std::size_t size_ = 0;
    String name_;
    String xml_name_;
    String prop_name_;
    String index_name_;
    String fk_table_name_;
    String fk_name_;
    Value default_value_;
};

} // namespace Zq
