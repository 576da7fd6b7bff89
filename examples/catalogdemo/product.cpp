/*
 * Describes a product to the mapper: its table, its columns and its relation to the group that
 * owns it. Static objects do the set-up: mdc is given the lists for tables and relations, and
 * registrator gives the factory a creator under the table's name. The constructors hand the key or
 * row on to DomainObject.
 */
#include "product.h"

#include <orm/domain_factory.h>

#include <boost/make_shared.hpp>

using namespace Zq;

// Stays above mdc: create_tables_meta() reads c, and statics in one file are initialised in the
// order of their definitions.
Product::Columns Product::c;

namespace {

constexpr const char *TABLE = "tbl_product";

Tables tbls;
Relations rels;
DomainMetaDataCreator<Product> mdc(tbls, rels);

struct ProductRegistrator {
    static void register_domain()
    {
        theDomainFactory().register_creator(TABLE, boost::make_shared<DomainCreator<Product>>());
    }
    ProductRegistrator() { register_domain(); }
} registrator;

} // namespace

Product::Columns::Columns()
    : id("id", Value::LONGINT, 0, Column::PK),
      parent_id("parent_id", Value::LONGINT, 0, 0, Value(), "tbl_product_group", "id"),
      name("name", Value::STRING, 100, Column::NULLABLE),
      price("price", Value::DECIMAL, 0, Column::NULLABLE)
{}

void Product::Columns::fill_table(Table &table)
{
    // This order sets the column numbers that the properties use: id 0, parent_id 1, name 2, price
    // 3.
    table << id << parent_id << name << price;
}

void Product::create_tables_meta(Tables &tables)
{
    auto table = boost::make_shared<Table>(TABLE, "product", "Product");
    table->set_seq_name("seq_prod_group");
    c.fill_table(*table);
    tables.push_back(table);
}

void Product::create_relations_meta(Relations &relations)
{
    // Relation::Delete makes the deletion of a group take its products along.
    relations.push_back(boost::make_shared<Relation>(
        Relation::ONE2MANY, "ProductGroup",
        Relation::AttrMap{{"property", "products"}, {"use-list", "1"}}, "Product",
        Relation::AttrMap{{"property", "parent"}, {"key", "parent_id"}}, Relation::Delete));
}

Product::Product(Session &session) : DomainObject(session.schema(), TABLE)
{
    save(session);
}

Product::Product(Session &session, LongInt id) : DomainObject(session, TABLE, id) {}

Product::Product(DomainObject *owner, const String &prop_name)
    : DomainObject(*tbls[0], owner, prop_name)
{}

Product::Product(DataObject::Ptr row) : DomainObject(row) {}

// Copies the base only: the properties and the holder get their initialisers from the header, and
// so refer to the new object.
Product::Product(const Product &other) : DomainObject(other) {}

Product &Product::operator=(const Product &other)
{
    DomainObject::operator=(other);
    return *this;
}
