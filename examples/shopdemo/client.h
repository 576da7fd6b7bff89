/*
 * Declares a client as a domain object whose typed properties read and write the columns of its
 * row, and whose orders list is the far side of the owner link in Order.
 */
#pragma once

#include <orm/domain_object.h>

// A forward declaration is enough for the list below; including order.h would be circular, as it
// includes this header.
class Order;

class Client : public Zq::DomainObject {
public:
    using Holder = Zq::DomainObjHolder<Client>;

    struct Columns {
        Zq::Column id, dt, name, email, budget;
        Columns();
        void fill_table(Zq::Table &table);
    };
    // One set of columns for the whole class, used both to build the table and to write query
    // conditions.
    static Columns c;

    static void create_tables_meta(Zq::Tables &tables);
    static void create_relations_meta(Zq::Relations &relations);

    /// A new client, in no session yet.
    Client();
    Client(Zq::Session &session, Zq::LongInt id);
    Client(Zq::DomainObject *owner, const Zq::String &prop_name);
    explicit Client(Zq::DataObject::Ptr row);
    Client(const Client &other);
    Client &operator=(const Client &other);

    int info() const { return 42; }

    Zq::Property<Zq::LongInt, 0> id{this};
    Zq::Property<Zq::DateTime, 1> dt{this};
    Zq::Property<Zq::String, 2> name{this};
    Zq::Property<Zq::String, 3> email{this};
    Zq::Property<Zq::Decimal, 4> budget{this};
    Zq::ManagedList<Order> orders{this, "orders"};
};
