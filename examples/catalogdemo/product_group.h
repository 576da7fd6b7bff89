#pragma once

#include <orm/domain_object.h>

class Product;

/// A node of the catalog's tree. Deleting a group deletes the groups and products below it.
class ProductGroup : public Zq::DomainObject {
public:
    using Holder = Zq::DomainObjHolder<ProductGroup>;

    struct Columns {
        Zq::Column id, parent_id, name;
        Columns();
        void fill_table(Zq::Table &table);
    };
    static Columns c;

    static void create_tables_meta(Zq::Tables &tables);
    static void create_relations_meta(Zq::Relations &relations);

    /// A new group, which belongs to the session from the start.
    explicit ProductGroup(Zq::Session &session);
    ProductGroup(Zq::Session &session, Zq::LongInt id);
    ProductGroup(Zq::DomainObject *owner, const Zq::String &prop_name);
    explicit ProductGroup(Zq::DataObject::Ptr row);
    ProductGroup(const ProductGroup &other);
    ProductGroup &operator=(const ProductGroup &other);

    Zq::Property<Zq::LongInt, 0> id{this};
    Zq::Property<Zq::LongInt, 1> parent_id{this};
    Zq::Property<Zq::String, 2> name{this};
    Zq::ManagedList<ProductGroup> children{this, "children"};
    Holder parent{this, "parent"};
    Zq::ManagedList<Product> products{this, "products"};
};
