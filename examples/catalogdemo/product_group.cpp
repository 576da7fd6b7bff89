/*
 * Describes a product group, which may be the child of another group, to the mapper. While the
 * statics are initialised, c is built first, mdc receives the table and relation lists, and
 * registrator hands the factory a creator for the class. Sessions can then create, load and delete
 * groups through DomainObject, and a deletion spreads to child groups and products.
 */
#include "product_group.h"

#include "product.h"

#include <orm/domain_factory.h>

#include <boost/make_shared.hpp>

using namespace Zq;

ProductGroup::Columns ProductGroup::c;

namespace {

constexpr const char *TABLE = "tbl_product_group";

Tables tbls;
Relations rels;
DomainMetaDataCreator<ProductGroup> mdc(tbls, rels);

struct ProductGroupRegistrator {
    static void register_domain()
    {
        theDomainFactory().register_creator(TABLE,
                                            boost::make_shared<DomainCreator<ProductGroup>>());
    }
    ProductGroupRegistrator() { register_domain(); }
} registrator;

} // namespace

// parent_id refers to this same table and may be null, as it is for a root group.
ProductGroup::Columns::Columns()
    : id("id", Value::LONGINT, 0, Column::PK),
      parent_id("parent_id", Value::LONGINT, 0, Column::NULLABLE, Value(), TABLE, "id"),
      name("name", Value::STRING, 100, Column::NULLABLE)
{}

void ProductGroup::Columns::fill_table(Table &table)
{
    table << id << parent_id << name;
}

void ProductGroup::create_tables_meta(Tables &tables)
{
    auto table = boost::make_shared<Table>(TABLE, "product-group", "ProductGroup");
    table->set_seq_name("seq_prod_group");
    c.fill_table(*table);
    tables.push_back(table);
}

void ProductGroup::create_relations_meta(Relations &relations)
{
    // A relation is declared once for each of its sides; the schema keeps a single copy.
    const auto groups_in_groups = boost::make_shared<Relation>(
        Relation::ONE2MANY, "ProductGroup",
        Relation::AttrMap{{"property", "children"}, {"use-list", "1"}}, "ProductGroup",
        Relation::AttrMap{{"property", "parent"}, {"key", "parent_id"}}, Relation::Delete);
    relations.insert(relations.end(), 2, groups_in_groups);
    // Declares the other side of the relation to products by the same function, so that the two
    // cannot differ. It reads no static of product.cpp, so it does not matter which of the two
    // files is initialised first.
    Product::create_relations_meta(relations);
}

ProductGroup::ProductGroup(Session &session) : DomainObject(session.schema(), TABLE)
{
    // The base has only the schema so far; save() puts the object into the session.
    save(session);
}

ProductGroup::ProductGroup(Session &session, LongInt id) : DomainObject(session, TABLE, id) {}

// tbls[0] is the table that create_tables_meta() adds, so the list must be filled before the first
// such object.
ProductGroup::ProductGroup(DomainObject *owner, const String &prop_name)
    : DomainObject(*tbls[0], owner, prop_name)
{}

ProductGroup::ProductGroup(DataObject::Ptr row) : DomainObject(row) {}

ProductGroup::ProductGroup(const ProductGroup &other) : DomainObject(other) {}

ProductGroup &ProductGroup::operator=(const ProductGroup &other)
{
    DomainObject::operator=(other);
    return *this;
}
