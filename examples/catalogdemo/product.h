/*
 * Gives a product typed access to its row: each property is tied to the object and to a column
 * number, and the holder leads to its group.
 */
#pragma once

#include "product_group.h"

#include <orm/domain_object.h>

class Product : public Zq::DomainObject {
public:
    using Holder = Zq::DomainObjHolder<Product>;

    struct Columns {
        Zq::Column id, parent_id, name, price;
        Columns();
        void fill_table(Zq::Table &table);
    };
    static Columns c;

    static void create_tables_meta(Zq::Tables &tables);
    static void create_relations_meta(Zq::Relations &relations);

    /// A new product, which belongs to the session from the start.
    explicit Product(Zq::Session &session);
    Product(Zq::Session &session, Zq::LongInt id);
    Product(Zq::DomainObject *owner, const Zq::String &prop_name);
    explicit Product(Zq::DataObject::Ptr row);
    Product(const Product &other);
    Product &operator=(const Product &other);

    // The numbers follow the order in fill_table(); a change there must be made here too.
    Zq::Property<Zq::LongInt, 0> id{this};
    Zq::Property<Zq::LongInt, 1> parent_id{this};
    Zq::Property<Zq::String, 2> name{this};
    Zq::Property<Zq::Decimal, 3> price{this};
    // The name is that of the product's side in create_relations_meta().
    ProductGroup::Holder parent{this, "parent"};
};
