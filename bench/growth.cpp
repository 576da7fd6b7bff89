// Workloads in which one master has all the slaves, where a quadratic step would show.

#include "workloads.h"

#include "domain/Client.h"
#include "domain/Order.h"

#include <cstdio>
#include <stdexcept>

namespace Bench {

using Domain::Client;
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

std::uint64_t remove_client(const Database &db, Shape)
{
    Zq::Session session = db.session();
    Client(session, 1).delete_object();
    session.commit();
    return 0;
}

struct Case {
    const char *name;
    Workload *work;
    /// Counts the orders that are as the workload must leave them; null if it must leave none.
    const char *expected_orders;
};

constexpr Case CASES[] = {
    {"insert", Mapped::insert, "SELECT COUNT(*) FROM order_tbl WHERE client_id = 1"},
    {"update", update, "SELECT COUNT(*) FROM order_tbl WHERE quantity = -1"},
    {"move", move, "SELECT COUNT(*) FROM order_tbl WHERE client_id = 2"},
    {"delete each", remove_each, nullptr},
    {"cascade", remove_client, nullptr},
};

/// The most that ten times the orders may take, as a multiple of the time. Shown, never enforced.
constexpr double limit = 15;

double time_once(const Case &c, int orders)
{
    const Shape shape{orders, orders};
    const Database db;
    if (c.work != Mapped::insert)
        HandWritten::insert(db, shape);
    const double time = milliseconds([&] { c.work(db, shape); });
    if (c.expected_orders ? db.number(c.expected_orders) != orders
                          : db.number("SELECT COUNT(*) FROM order_tbl") != 0)
        throw std::runtime_error(std::string(c.name) + " has left the wrong rows");
    return time;
}

} // namespace

void report_growth(int orders, int rounds)
{
    std::printf("\nAll orders under one client\n%-12s %13d %13d %7s %7s\n", "", orders / 10, orders,
                "ratio", "limit");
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
