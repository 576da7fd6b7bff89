/*
 * Measures heap use as the difference between two readings of the allocator, first with all orders
 * loaded as objects, then while rows are only iterated over. Both measurements fill a new database
 * before their first reading, so that the filling is not counted.
 */
#include "workloads.h"

#include "domain/Order.h"

#include <malloc.h>

#include <cstdio>
#include <stdexcept>

namespace Bench {

namespace {

/// The bytes that the allocator has handed out, its own overhead included.
std::int64_t heap_in_use()
{
    const auto heap = mallinfo2();
    // hblkhd adds the blocks served by mmap, which uordblks leaves out.
    return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
}

std::int64_t bytes_per_loaded_order(int count)
{
    const Database db;
    HandWritten::insert(db, {count});
    const std::int64_t before = heap_in_use();
    Zq::Session session = db.session();
    const Domain::Order::ListPtr orders = Domain::Order::find(session, Zq::Expression());
    // The session and the list are still alive here, so both are counted.
    return (heap_in_use() - before) / count;
}

std::int64_t peak_while_iterating(int count)
{
    const Database db;
    HandWritten::insert(db, {count});
    Zq::Session session = db.session();
    const std::int64_t before = heap_in_use();
    std::int64_t peak = 0;
    int seen = 0;
    Zq::SqlResultSet rows = session.engine()->select_iter(
        Zq::make_select(session.schema(), Zq::Expression("order_tbl")));
    // Sampled at each 1000th row and at the last, so that small counts give a figure too: 2500
    // rows are sampled at 1000, 2000 and 2500.
    for (auto row = rows.begin(); row != rows.end(); ++row)
        if (++seen % 1000 == 0 || seen == count)
            peak = std::max(peak, heap_in_use() - before);
    if (seen != count)
        throw std::runtime_error("select_iter has given the wrong number of rows");
    return peak;
}

} // namespace

void report_memory(int orders)
{
    std::printf("\nMemory\n%8jd bytes for each order in a session and in the list from find() "
                "(limit 700)\n",
                std::intmax_t{bytes_per_loaded_order(orders)});
    // If the iteration kept its rows, the second figure would be about ten times the first.
    for (int rows : {orders, orders * 10})
        std::printf("%8jd bytes at most while iterating over %d rows\n",
                    std::intmax_t{peak_while_iterating(rows)}, rows);
}

} // namespace Bench
