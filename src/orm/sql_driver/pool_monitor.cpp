// The monitor's side of the pool: all opening and closing, done with neither mutex held.

#include <orm/sql_pool.h>

#include "sql_driver/pool_stock.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace Zq {

namespace {

template <class Item>
std::optional<Item> take_first(Mutex &mutex, std::deque<Item> &queue)
{
    ScopedLock lock(mutex);
    if (queue.empty())
        return std::nullopt;
    std::optional<Item> first = std::move(queue.front());
    queue.pop_front();
    return first;
}

} // namespace

void PoolMonThread::on_run()
{
    pool_->monitor_thread();
}

void SqlPool::monitor_thread()
{
    log(LEVEL_INFO, "monitor thread started");
    while (sleep_not_stop()) {
        open_requested();
        close_requested();
        close_expired();
    }
}

bool SqlPool::sleep_not_stop()
{
    // A cycle time of zero must not make the monitor spin.
    const long cycle = std::max(monitor_sleep_ * 1000L, 10L);
    ScopedLock lock(stop_mux_);
    while (!stop_ && open_requests_.empty() && close_requests_.empty())
        if (!stop_cond_.wait(lock, cycle))
            break;
    return !stop_;
}

// Only those that are queued now: a steady stream of requests must not put off the closing.
void SqlPool::open_requested()
{
    std::deque<String> source_ids;
    {
        ScopedLock lock(stop_mux_);
        source_ids.swap(open_requests_);
    }
    for (const String &id : source_ids)
        open_connection(id);
}

void SqlPool::open_connection(const String &source_id)
{
    const SqlSource source = [&] {
        ScopedLock lock(pool_mux_);
        return *stock_of(source_id).source;
    }();
    log(LEVEL_DEBUG, "opening new connection" + format_pool_stats(source_id, -1, -1));
    ConnectionPtr conn;
    std::exception_ptr failure;
    try {
        conn = std::make_unique<SqlConnection>(source);
    } catch (const std::exception &error) {
        log(LEVEL_ERROR,
            "connection error" + format_pool_stats(source_id, -1, -1) + ' ' + error.what());
        // The borrower catches what the library raises, whatever the driver threw.
        failure = dynamic_cast<const DBError *>(&error)
                      ? std::current_exception()
                      : std::make_exception_ptr(PoolError(error.what()));
    }

    ScopedLock lock(pool_mux_);
    Stock &stock = stock_of(source_id);
    --stock.opening;
    if (conn)
        return shelve(stock, std::move(conn), true);
    // Moved, so that the borrower who takes it holds the only reference and frees it.
    stock.errors.push_back(std::move(failure));
    pool_cond_.notify_all();
}

void SqlPool::close_requested()
{
    while (auto conn = take_first(stop_mux_, close_requests_)) {
        conn.reset();
        log(LEVEL_INFO, "forced close connection");
    }
}

void SqlPool::close_expired()
{
    String stats;
    ConnectionPtr conn = take_expired(stats);
    if (!conn)
        return;
    log(LEVEL_DEBUG,
        "closing idle connection" + format_pool_stats(conn->get_source().id(), -1, -1));
    conn.reset();
    log(LEVEL_INFO, "closed idle connection" + stats);
}

SqlPool::ConnectionPtr SqlPool::take_expired(String &stats)
{
    ScopedLock lock(pool_mux_);
    const LongInt now = std::time(nullptr);
    for (const auto &[id, stock] : stocks_) {
        // While anyone is in line, an idle connection is about to be taken.
        if (stock->idle.empty() || !stock->line.empty() ||
            now - stock->idle.front()->free_since_ < idle_time_)
            continue;
        ConnectionPtr conn = std::move(stock->idle.front());
        stock->idle.pop_front();
        stats = get_stats(id);
        return conn;
    }
    return nullptr;
}

void SqlPool::close_all()
{
    ScopedLock lock(pool_mux_);
    for (const auto &[id, stock] : stocks_) {
        log(LEVEL_DEBUG, "closing all" + get_stats(id));
        stock->idle.clear();
        log(LEVEL_INFO, "closed all" + get_stats(id));
    }
}

} // namespace Zq
