/*
 * Describes the order table to the ORM and ties it to the Order class, by the same static
 * registration as in client.cpp. Its link to the client has two parts: the foreign key in
 * client_id, and the relation, which is defined once, with Client.
 */
#include "order.h"

#include <orm/domain_factory.h>

#include <boost/make_shared.hpp>

using namespace Zq;

// Initialised before mdc because it stands above it; create_tables_meta() fills the table from it.
Order::Columns Order::c;

namespace {

constexpr const char *TABLE = "order_tbl";

Tables tbls;
Relations rels;
DomainMetaDataCreator<Order> mdc(tbls, rels);

struct OrderRegistrator {
    static void register_domain()
    {
        theDomainFactory().register_creator(TABLE, boost::make_shared<DomainCreator<Order>>());
    }
    OrderRegistrator() { register_domain(); }
} registrator;

} // namespace

// client_id and dt lack the NULLABLE flag that the other columns after the key have, so an order
// needs an owner by the time it is stored.
Order::Columns::Columns()
    : id("id", Value::LONGINT, 0, Column::PK),
      client_id("client_id", Value::LONGINT, 0, 0, Value(), "client_tbl", "id"),
      dt("dt", Value::DATETIME, 0, 0, Value("sysdate")),
      memo("memo", Value::STRING, 100, Column::NULLABLE),
      total_sum("total_sum", Value::DECIMAL, 0, Column::NULLABLE),
      receipt_sum("receipt_sum", Value::DECIMAL, 0, Column::NULLABLE),
      receipt_dt("receipt_dt", Value::DATETIME, 0, Column::NULLABLE)
{}

void Order::Columns::fill_table(Table &table)
{
    // total_sum comes fifth here, so its Property has index 4; a new column has to be placed alike
    // in both.
    table << id << client_id << dt << memo << total_sum << receipt_sum << receipt_dt;
}

void Order::create_tables_meta(Tables &tables)
{
    auto table = boost::make_shared<Table>(TABLE, "order", "Order");
    table->set_seq_name("order_seq");
    c.fill_table(*table);
    tables.push_back(table);
}

void Order::create_relations_meta(Relations &relations)
{
    // The one relation has both classes in it; the schema keeps a single copy.
    Client::create_relations_meta(relations);
}

// Only this constructor sets the date, to the same "sysdate" as the column's default, so a new
// order has one before it is saved. The constructors that take an id or a row leave dt alone.
Order::Order() : DomainObject(*tbls[0])
{
    set("dt", Value("sysdate"));
}

Order::Order(Session &session, LongInt id) : DomainObject(session, TABLE, id) {}

Order::Order(DomainObject *owner, const String &prop_name)
    : DomainObject(*tbls[0], owner, prop_name)
{}

Order::Order(DataObject::Ptr row) : DomainObject(row) {}

Order::Order(const Order &other) : DomainObject(other) {}

Order &Order::operator=(const Order &other)
{
    DomainObject::operator=(other);
    return *this;
}
