#pragma once

#include <orm/table.h>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <map>
#include <vector>

namespace Zq {

class Expression;

/// A relation between two domain classes. Side 0 is the master; any other side is the slave.
///
/// Attributes of side 0: "property" (the master's member that holds the slaves) and "use-list".
/// Of side 1: "property" (the slave's member that holds the master), "order-by" (SQL text) and
/// "key" (the foreign-key columns, separated by commas).
class ZQORM_API Relation {
public:
    using Ptr = boost::shared_ptr<Relation>;
    using AttrMap = std::map<String, String>;

    enum { UNKNOWN = 0, ONE2MANY = 1, MANY2MANY = 2, PARENT2CHILD = 3 };
    /// What deleting a master does to its slaves.
    enum { Restrict = 0, Nullify = 1, Delete = 2 };

    Relation(int type, const String &master_class, const AttrMap &master_attrs,
             const String &slave_class, const AttrMap &slave_attrs, int cascade = Restrict);

    int type() const { return type_; }
    int cascade() const { return cascade_; }
    void set_cascade(int cascade) { cascade_ = cascade; }

    /// The class name of side `n`.
    const String &side(int n) const { return n == 0 ? side1_ : side2_; }
    const AttrMap &attr_map(int n) const { return n == 0 ? attr1_ : attr2_; }
    bool has_attr(int n, const String &name) const;
    bool has_non_empty_attr(int n, const String &name) const;
    /// @throws BadAttributeName if the side has no such attribute.
    const String &attr(int n, const String &name) const;
    /// The "property" of side `n`; empty if it has none.
    const String &property(int n) const { return n == 0 ? property1_ : property2_; }
    /// Whether a master has one slave at most: its "use-list" is "false".
    bool has_single_slave() const { return single_slave_; }

    /// Null until the relation is bound.
    const Table *get_table(int n) const { return n == 0 ? table1_ : table2_; }
    /// @throws NullPointer if the relation is not bound.
    const Table &table(int n) const
    {
        return *check_not_null(get_table(n), "get relation's table");
    }
    /// Binds the relation to tables that it does not own and, given a slave, finds the foreign key
    /// with Table::find_fk_for(), whose errors pass through.
    void set_tables(const Table *master, const Table *slave);

    /// The slave's columns that reference the master, paired with the master's pk_fields().
    const std::vector<String> &fk_fields() const { return fk_fields_; }
    /// Their positions in the slave table, in the same order.
    const std::vector<std::size_t> &fk_indices() const { return fk_indices_; }

    /// Relations are ordered by their creation, which unlike an address is the same on every run.
    bool created_before(const Relation &other) const { return serial_ < other.serial_; }

    /// Compares what the constructor was given, not the tables.
    bool eq(const Relation &other) const;

    /// "MASTER.KEY = SLAVE.FK" for each key column, joined by AND.
    /// @throws AssertError if the relation is not bound to a whole foreign key.
    Expression join_condition() const;

private:
    static inline std::atomic<unsigned> last_serial_{0};

    unsigned serial_ = ++last_serial_;
    int type_;
    int cascade_;
    String side1_;
    String side2_;
    AttrMap attr1_;
    AttrMap attr2_;
    String property1_;
    String property2_;
    bool single_slave_ = false;
    const Table *table1_ = nullptr;
    const Table *table2_ = nullptr;
    std::vector<String> fk_fields_;
    std::vector<std::size_t> fk_indices_;
};

using Relations = std::vector<Relation::Ptr>;

} // namespace Zq
