/*
 * Holds the declaration of a relation between two classes and finds the slave's columns that carry
 * it. set_tables() stores the two tables and asks the slave through Table::find_fk_for(), which
 * takes the columns listed in the slave's "key" attribute or else every column that references the
 * master. The names are put in the order of the master's key where they match it, and are kept
 * beside their positions in the slave.
 */
#include <orm/relation.h>

#include <algorithm>
#include <tuple>

namespace Zq {

namespace {

bool references(const Column &column, const Table &master)
{
    return column.has_fk() && column.fk_table_name() == master.name();
}

// A listed column that references another table throws rather than being skipped, and each name
// takes the spelling that the column itself has.
std::vector<String> listed_references(const Table &slave, const String &list, const Table &master)
{
    std::vector<String> names;
    for (String &name : StrUtils::split_str(list, ",", names)) {
        const Column &column = slave[name];
        if (!references(column, master))
            throw BadColumnName(slave.name(), column.name());
        name = column.name();
    }
    return names;
}

std::vector<String> all_references(const Table &slave, const Table &master)
{
    std::vector<String> names;
    for (const Column &column : slave)
        if (references(column, master))
            names.push_back(column.name());
    return names;
}

/// The names paired with the master's key, or as they are if they do not reference exactly that.
std::vector<String> in_key_order(const Table &slave, std::vector<String> names, const Table &master)
{
    // With a master key (A, B) and slave columns X for B and Y for A, the names X, Y become Y, X.
    // A list of another length, or one with no column for some key part, is returned untouched.
    if (names.size() != master.pk_indices().size())
        return names;
    std::vector<String> ordered;
    for (const std::size_t key_index : master.pk_indices()) {
        const auto name = std::find_if(names.begin(), names.end(), [&](const String &candidate) {
            return master.find_column(slave[candidate].fk_name()) == &master[key_index];
        });
        if (name == names.end())
            return names;
        ordered.push_back(*name);
    }
    return ordered;
}

} // namespace

std::vector<String> &Table::find_fk_for(const Relation &relation, std::vector<String> &names) const
{
    const Table &master = relation.table(0);
    std::vector<String> found = relation.has_non_empty_attr(1, "key")
                                    ? listed_references(*this, relation.attr(1, "key"), master)
                                    : all_references(*this, master);
    return names = in_key_order(*this, std::move(found), master);
}

Relation::Relation(int type, const String &master_class, const AttrMap &master_attrs,
                   const String &slave_class, const AttrMap &slave_attrs, int cascade)
    : type_(type), cascade_(cascade), side1_(master_class), side2_(slave_class),
      attr1_(master_attrs), attr2_(slave_attrs)
{
    // Kept apart, since a master or a slave is found by its property for each object it reaches.
    if (const auto master_property = attr1_.find("property"); master_property != attr1_.end())
        property1_ = master_property->second;
    if (const auto slave_property = attr2_.find("property"); slave_property != attr2_.end())
        property2_ = slave_property->second;
    // Only the exact text "false" means a single slave; any other value means a list.
    if (const auto use_list = attr1_.find("use-list"); use_list != attr1_.end())
        single_slave_ = use_list->second == "false";
}

bool Relation::has_attr(int n, const String &name) const
{
    return attr_map(n).count(name) != 0;
}

bool Relation::has_non_empty_attr(int n, const String &name) const
{
    // The test for presence must come first, since attr() throws for a missing name.
    return has_attr(n, name) && !attr(n, name).empty();
}

const String &Relation::attr(int n, const String &name) const
{
    const auto entry = attr_map(n).find(name);
    if (entry == attr_map(n).end())
        throw BadAttributeName("relation", name);
    return entry->second;
}

void Relation::set_tables(const Table *master, const Table *slave)
{
    table1_ = master;
    table2_ = slave;
    // A null slave ends here: the fields and positions found last stay as they were.
    if (!slave)
        return;

    // Should the search fail, no position in an earlier slave may be left behind.
    fk_fields_.clear();
    fk_indices_.clear();
    for (const String &name : slave->find_fk_for(*this, fk_fields_))
        fk_indices_.push_back(slave->idx_by_name(name));
}

bool Relation::eq(const Relation &other) const
{
    // The tables and fields set by set_tables() are left out, so a bound relation equals an
    // unbound one declared alike. Schema::add_relation() finds duplicates this way.
    const auto declaration = [](const Relation &r) {
        return std::tie(r.type_, r.cascade_, r.side1_, r.side2_, r.attr1_, r.attr2_);
    };
    return declaration(*this) == declaration(other);
}

} // namespace Zq
