// Workloads in which one master has all the slaves, or each row is the master of the next, where a
// quadratic step would show.

#include "workloads.h"

#include "domain/Client.h"
#include "domain/Node.h"
#include "domain/Order.h"

#include <cstdio>
#include <stdexcept>

namespace Bench {

using Domain::Client;
using Domain::Node;
using Domain::Order;

namespace {

/// Loads the orders through their client, so that they are all linked to it.
template <class Change>
void change_each_order(Zq::Session &session, Change change)
{
    const Client client(session, 1);
    Order::List orders(client.orders.begin(), client.orders.end());
    for (Order &order : orders)
        change(order);
    session.commit();
}

std::uint64_t update(const Database &db, Shape)
{
    Zq::Session session = db.session();
    change_each_order(session, [](Order &order) { order.quantity = -1; });
    return 0;
}

std::uint64_t move(const Database &db, Shape)
{
    Zq::Session session = db.session();
    const Client other(session);
    change_each_order(session, [&](Order &order) { order.client = other; });
    return 0;
}

std::uint64_t remove_each(const Database &db, Shape)
{
    Zq::Session session = db.session();
    change_each_order(session, [](Order &order) { order.delete_object(); });
    return 0;
}

/// Deletes object 1 of `Root`, whose cascade takes all the rest.
template <class Root>
std::uint64_t remove_root(const Database &db, Shape)
{
    Zq::Session session = db.session();
    Root(session, 1).delete_object();
    session.commit();
    return 0;
}

/// Node 1 is the root, and each further node the only child of the one before it.
std::uint64_t insert_chain(const Database &db, Shape shape)
{
    Statement insert(db.handle(), "INSERT INTO node_tbl (parent_id) VALUES (?)");
    db.exec("BEGIN");
    for (int node = 1; node <= shape.orders; ++node) {
        if (node == 1)
            sqlite3_bind_null(insert, 1);
        else
            sqlite3_bind_int64(insert, 1, node - 1);
        insert.run();
    }
    db.exec("COMMIT");
    return 0;
}

struct Case {
    const char *name;
    Workload *fill;
    Workload *work;
    /// Counts the rows that are as the workload must leave them: all of them, or none if `all` is
    /// false.
    const char *check;
    bool all;
};

constexpr Case CASES[] = {
    {"insert", nullptr, Mapped::insert, "SELECT COUNT(*) FROM order_tbl WHERE client_id = 1", true},
    {"update", HandWritten::insert, update, "SELECT COUNT(*) FROM order_tbl WHERE quantity = -1",
     true},
    {"move", HandWritten::insert, move, "SELECT COUNT(*) FROM order_tbl WHERE client_id = 2", true},
    {"delete each", HandWritten::insert, remove_each, "SELECT COUNT(*) FROM order_tbl", false},
    {"cascade", HandWritten::insert, remove_root<Client>, "SELECT COUNT(*) FROM order_tbl", false},
    {"chain delete", insert_chain, remove_root<Node>, "SELECT COUNT(*) FROM node_tbl", false},
};

/// The most that ten times the orders may take, as a multiple of the time. Shown, never enforced.
constexpr double limit = 15;

double time_once(const Case &c, int orders)
{
    const Shape shape{orders, orders};
    const Database db;
    if (c.fill)
        c.fill(db, shape);
    const double time = milliseconds([&] { c.work(db, shape); });
    if (db.number(c.check) != (c.all ? orders : 0))
        throw std::runtime_error(std::string(c.name) + " has left the wrong rows");
    return time;
}

} // namespace

void report_growth(int orders, int rounds)
{
    std::printf(
        "\nAll orders under one client, or a chain of as many nodes\n%-12s %13d %13d %7s %7s\n", "",
        orders / 10, orders, "ratio", "limit");
    for (const Case &c : CASES) {
        std::vector<double> few, many;
        for (int round = 0; round < rounds; ++round) {
            few.push_back(time_once(c, orders / 10));
            many.push_back(time_once(c, orders));
        }
        std::printf("%-12s %10.1f ms %10.1f ms %7.1f %7.1f\n", c.name, median(few), median(many),
                    median(many) / median(few), limit);
    }
}

} // namespace Bench
