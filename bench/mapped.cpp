// The workloads through generated classes, each in a fresh session.

#include "workloads.h"

#include "domain/Client.h"
#include "domain/Order.h"

namespace Bench::Mapped {

using Domain::Client;
using Domain::Order;

namespace {

// Brings an amount with 0, 1 or 2 decimals to cents: 3 becomes 300, 1.5 (value 15, precision 1)
// becomes 150, and 1.15 stays 115. A higher precision is treated like 2, so it must not occur.
std::int64_t in_cents(const Zq::Decimal &amount)
{
    const int precision = amount.get_precision();
    return amount.get_value() * (precision == 0 ? 100 : precision == 1 ? 10 : 1);
}

} // namespace

std::uint64_t insert(const Database &db, Shape shape)
{
    Zq::Session session = db.session();
    for (int number = 1, n = 1; number <= shape.clients(); ++number) {
        Client client(session);
        client.name = name_of(number);
        for (; n <= shape.orders && shape.client_of(n) == number; ++n) {
            // The object goes out of scope before commit(), so the session alone carries it until
            // then.
            Order order(session);
            order.client = client;
            order.memo = memo_of(n);
            order.quantity = quantity_of(n);
            // Whole cents with two decimals: 115 stands for 1.15.
            order.total = Zq::Decimal(cents_of(n), 2);
        }
    }
    session.commit();
    return 0;
}

std::uint64_t load(const Database &db, Shape)
{
    Zq::Session session = db.session();
    Checksum sum;
    const Order::ListPtr orders = Order::find(session, Zq::Expression());
    for (const Order &order : *orders) {
        sum.add(order.id);
        // Column 1, counted from 0, is the client_id that HandWritten::load adds at this place;
        // the client itself is not asked for.
        sum.add(order.get(1).as_longint());
        sum.add(order.memo.value());
        sum.add(order.quantity);
        sum.add(in_cents(order.total));
    }
    return sum.value();
}

std::uint64_t get(const Database &db, Shape shape)
{
    Zq::Session session = db.session();
    Checksum sum;
    // HandWritten::insert has filled a new database, so the ids run from 1 without gaps.
    for (int id = 1; id <= shape.orders; ++id)
        sum.add(Order(session, id).quantity);
    return sum.value();
}

std::uint64_t update(const Database &db, Shape)
{
    Zq::Session session = db.session();
    const Order::ListPtr orders = Order::find(session, Zq::Expression());
    for (Order &order : *orders)
        order.quantity = order.quantity + 1;
    // Nothing is saved one by one; the changes wait for this commit.
    session.commit();
    return 0;
}

std::uint64_t remove(const Database &db, Shape)
{
    Zq::Session session = db.session();
    const Order::ListPtr orders = Order::find(session, Zq::Expression());
    for (Order &order : *orders)
        order.delete_object();
    session.commit();
    return 0;
}

} // namespace Bench::Mapped
