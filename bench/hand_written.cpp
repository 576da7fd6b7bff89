// The workloads as a careful programmer writes them without a mapper: each statement prepared
// once, typed binds and reads, rows in a vector of structs.

#include "workloads.h"

#include <cmath>

namespace Bench::HandWritten {

namespace {

struct Order {
    std::int64_t id;
    std::int64_t client_id;
    std::string memo;
    int quantity;
    double total;
};

// Expects the columns id, client_id, memo, quantity and total in this order. The memo is copied,
// since the view from text() ends with the next step.
Order read_order(const Statement &row)
{
    return {sqlite3_column_int64(row, 0), sqlite3_column_int64(row, 1), std::string(row.text(2)),
            sqlite3_column_int(row, 3), sqlite3_column_double(row, 4)};
}

// Fills markers 1 to 4, which the INSERT and the UPDATE both list in this order. The memo is bound
// without a copy, so the order must stay in place until the statement has run.
void bind_order(Statement &statement, const Order &order)
{
    sqlite3_bind_int64(statement, 1, order.client_id);
    statement.bind(2, order.memo);
    sqlite3_bind_int(statement, 3, order.quantity);
    sqlite3_bind_double(statement, 4, order.total);
}

std::vector<Order> all_orders(const Database &db)
{
    std::vector<Order> orders;
    Statement rows(db.handle(), "SELECT id, client_id, memo, quantity, total FROM order_tbl");
    while (rows.step())
        orders.push_back(read_order(rows));
    return orders;
}

} // namespace

std::uint64_t insert(const Database &db, Shape shape)
{
    Statement insert_client(db.handle(), "INSERT INTO client_tbl (name) VALUES (?)");
    Statement insert_order(
        db.handle(),
        "INSERT INTO order_tbl (client_id, memo, quantity, total) VALUES (?, ?, ?, ?)");
    std::vector<Order> orders;
    db.exec("BEGIN");
    // n runs on from client to client. With 25 orders and 10 per client there are 3 clients, who
    // get orders 1 to 10, 11 to 20 and 21 to 25.
    for (int client = 1, n = 1; client <= shape.clients(); ++client) {
        const std::string name = name_of(client);
        insert_client.bind(1, name);
        insert_client.run();
        // Read before an order is inserted, which would replace it.
        const std::int64_t client_id = sqlite3_last_insert_rowid(db.handle());
        for (; n <= shape.orders && shape.client_of(n) == client; ++n) {
            orders.push_back({0, client_id, memo_of(n), quantity_of(n), cents_of(n) / 100.0});
            // Binds the element in the vector, whose memo outlives the run. The next push_back may
            // move it, but by then the row is written.
            bind_order(insert_order, orders.back());
            insert_order.run();
            orders.back().id = sqlite3_last_insert_rowid(db.handle());
        }
    }
    db.exec("COMMIT");
    return 0;
}

std::uint64_t load(const Database &db, Shape)
{
    Checksum sum;
    for (const Order &order : all_orders(db)) {
        // The values go in the same order as in Mapped::load, since the checksum depends on it.
        sum.add(order.id);
        sum.add(order.client_id);
        sum.add(order.memo);
        sum.add(order.quantity);
        // Rounded, because 1.15 * 100 comes out just below 115 and would be cut to 114.
        sum.add(std::llround(order.total * 100));
    }
    return sum.value();
}

std::uint64_t get(const Database &db, Shape shape)
{
    Checksum sum;
    std::vector<Order> orders;
    Statement row(db.handle(),
                  "SELECT id, client_id, memo, quantity, total FROM order_tbl WHERE id = ?");
    for (int id = 1; id <= shape.orders; ++id) {
        sqlite3_bind_int64(row, 1, id);
        if (row.step())
            sum.add(orders.emplace_back(read_order(row)).quantity);
        // Until the reset, SQLite refuses a new bind on a statement that has given a row.
        sqlite3_reset(row);
    }
    return sum.value();
}

std::uint64_t update(const Database &db, Shape)
{
    std::vector<Order> orders = all_orders(db);
    // Every column, as a mapper that does not track each one writes them.
    Statement update(db.handle(), "UPDATE order_tbl SET client_id = ?, memo = ?, quantity = ?, "
                                  "total = ? WHERE id = ?");
    db.exec("BEGIN");
    for (Order &order : orders) {
        ++order.quantity;
        bind_order(update, order);
        // The id comes fifth, after the four markers of bind_order().
        sqlite3_bind_int64(update, 5, order.id);
        update.run();
    }
    db.exec("COMMIT");
    return 0;
}

std::uint64_t remove(const Database &db, Shape)
{
    // Reads to the end first, so that no SELECT is open while rows are deleted.
    const std::vector<Order> orders = all_orders(db);
    Statement remove(db.handle(), "DELETE FROM order_tbl WHERE id = ?");
    db.exec("BEGIN");
    for (const Order &order : orders) {
        sqlite3_bind_int64(remove, 1, order.id);
        remove.run();
    }
    db.exec("COMMIT");
    return 0;
}

} // namespace Bench::HandWritten
