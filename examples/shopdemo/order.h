/*
 * Declares an order as a domain object with typed access to its columns, a link to its client and
 * the sum still owed. The client can be reached as the raw key client_id or as an object through
 * owner.
 */
#pragma once

#include "client.h"

#include <orm/domain_object.h>

class Order : public Zq::DomainObject {
public:
    using Holder = Zq::DomainObjHolder<Order>;

    struct Columns {
        Zq::Column id, client_id, dt, memo, total_sum, receipt_sum, receipt_dt;
        Columns();
        void fill_table(Zq::Table &table);
    };
    static Columns c;

    static void create_tables_meta(Zq::Tables &tables);
    static void create_relations_meta(Zq::Relations &relations);

    /// A new order, dated now and in no session yet.
    Order();
    Order(Zq::Session &session, Zq::LongInt id);
    Order(Zq::DomainObject *owner, const Zq::String &prop_name);
    explicit Order(Zq::DataObject::Ptr row);
    Order(const Order &other);
    Order &operator=(const Order &other);

    /// @throws Zq::AssertError if the order has no total.
    Zq::Decimal amount_to_pay() const
    {
        // A missing receipt counts as 0: a total of 100 leaves 100 to pay, and 25 once receipt_sum
        // is 75.
        return total_sum.value() - receipt_sum.value(Zq::Decimal(0));
    }

    // The number is the column's position in fill_table(), so moving a column there means
    // renumbering here.
    Zq::Property<Zq::LongInt, 0> id{this};
    Zq::Property<Zq::LongInt, 1> client_id{this};
    Zq::Property<Zq::DateTime, 2> dt{this};
    Zq::Property<Zq::String, 3> memo{this};
    Zq::Property<Zq::Decimal, 4> total_sum{this};
    Zq::Property<Zq::Decimal, 5> receipt_sum{this};
    Zq::Property<Zq::DateTime, 6> receipt_dt{this};
    // The name "owner" must be the one in the relation that Client::create_relations_meta()
    // defines.
    Client::Holder owner{this, "owner"};
};
