// The borrowers' side of the pool.

#include <orm/sql_pool.h>

#include "sql_driver/pool_stock.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace Zq {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int seconds_to_open = 5;

} // namespace

/// One call of get(). It stands in its source's line from construction until it is answered or
/// destroyed. Answers go to the head of the line: errors first, then idle connections.
class SqlPool::Request : private NonCopyable {
public:
    enum class Outcome { served, must_open, timed_out };

    // Keeps a reference to `source_id`, so the caller's string must outlive the request.
    Request(SqlPool &pool, const String &source_id, int timeout) : pool_(pool), id_(source_id)
    {
        ScopedLock lock(pool_.pool_mux_);
        const auto entry = pool_.stocks_.find(id_);
        if (entry == pool_.stocks_.end() || !entry->second->source)
            throw PoolError("Unknown source ID: " + id_);
        stock_ = entry->second.get();
        plan_wait(static_cast<int>(stock_->line.size()), timeout);
        place_ = stock_->line.insert(stock_->line.end(), this);
    }

    ~Request()
    {
        if (!place_)
            return;
        ScopedLock lock(pool_.pool_mux_);
        leave_line();
    }

    /// After must_open the caller asks the monitor for a connection, and waits again.
    Outcome wait(ConnectionPtr &conn)
    {
        ScopedLock lock(pool_.pool_mux_);
        for (;;) {
            const int ahead = static_cast<int>(std::distance(stock_->line.begin(), *place_));
            if (ahead == 0 && has_answer(ahead)) {
                conn = take_answer();
                return Outcome::served;
            }
            // Those ahead will use up the answers at hand and the connections being opened. With
            // one idle and one opening, the requests with 0 and 1 ahead are provided for, and the
            // one with 2 ahead asks. Raising `opening` to 2 then keeps it from asking again when
            // it returns to wait.
            if (is_within_limit(ahead) && ahead >= answers_at_hand() + stock_->opening) {
                ++stock_->opening;
                return Outcome::must_open;
            }
            const long patience = milliseconds_left();
            if (patience == 0)
                return Outcome::timed_out;
            pool_.pool_cond_.wait(lock, patience);
        }
    }

private:
    int errors() const { return static_cast<int>(stock_->errors.size()); }
    int answers_at_hand() const { return errors() + static_cast<int>(stock_->idle.size()); }

    /// Whether the limit leaves room for this request once those ahead of it are answered.
    bool is_within_limit(int ahead) const
    {
        // An error ahead uses up a request but no connection. With a limit of 10, 8 lent and 1
        // error, a request with 2 ahead fits, as 2 - 1 < 2, and one with 3 ahead does not.
        return ahead - errors() < pool_.pool_max_size_ - stock_->lent;
    }

    bool has_answer(int ahead) const { return ahead < answers_at_hand() && is_within_limit(ahead); }

    // The caller's timeout holds when the limit is reached or an answer is at hand. When a
    // connection must first be opened, seconds_to_open replaces it, even if the caller set no
    // deadline.
    void plan_wait(int ahead, int timeout)
    {
        if (!is_within_limit(ahead)) {
            const String patience = timeout > 0 ? to_string(timeout) + " sec" : "forever";
            pool_.log(LEVEL_INFO, "waiting for connection " + patience + pool_.get_stats(id_));
        } else if (!has_answer(ahead)) {
            timeout = seconds_to_open;
            pool_.log(LEVEL_DEBUG, "waiting for new connection " + to_string(timeout) + " sec" +
                                       pool_.get_stats(id_));
        }
        if (timeout > 0)
            deadline_ = Clock::now() + std::chrono::seconds(timeout);
    }

    /// -1 without a deadline.
    long milliseconds_left() const
    {
        if (!deadline_)
            return -1;
        // Rounded up, because 0.4 ms cut down to 0 would count as timed out too early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - Clock::now());
        return std::max<long>(left.count(), 0);
    }

    ConnectionPtr take_answer()
    {
        // Leaving comes first, so that an error thrown below also frees the head of the line for
        // the next request.
        leave_line();
        if (!stock_->errors.empty()) {
            const std::exception_ptr error = stock_->errors.front();
            stock_->errors.pop_front();
            std::rethrow_exception(error);
        }
        ConnectionPtr conn = std::move(stock_->idle.front());
        stock_->idle.pop_front();
        ++stock_->lent;
        if (pool_.logger_)
            pool_.log(LEVEL_INFO, "got connection" + pool_.get_stats(id_));
        return conn;
    }

    // Needs pool_mux_. Everyone behind moves up by one, so all are woken to count again.
    void leave_line()
    {
        stock_->line.erase(*place_);
        place_.reset();
        pool_.pool_cond_.notify_all();
    }

    SqlPool &pool_;
    const String &id_;
    // Growth of stocks_ does not move the stock, because the map holds it by unique_ptr.
    Stock *stock_;
    std::optional<std::list<const Request *>::iterator> place_;
    std::optional<Clock::time_point> deadline_;
};

SqlPool::SqlPool(int pool_max_size, int idle_time, int monitor_sleep, ILogger *logger)
    : pool_max_size_(pool_max_size), idle_time_(idle_time), monitor_sleep_(monitor_sleep),
      logger_(logger ? logger->new_logger("pool") : nullptr), pool_cond_(pool_mux_),
      stop_cond_(stop_mux_), monitor_(this)
{
    monitor_.start();
}

SqlPool::~SqlPool()
{
    tell_monitor([&] { stop_ = true; });
    monitor_.wait();
    close_requested();
    close_all();
}

void SqlPool::add_source(const SqlSource &source)
{
    const String &id = source.id();
    ScopedLock lock(pool_mux_);
    stock_of(id).source = source;
}

// Null means that the wait timed out; an error queued for the source is thrown instead. A dead
// connection goes back through put(), and the next round joins the end of the line with a new
// deadline, so the whole call can outlast `timeout`.
SqlConnection *SqlPool::get(const String &source_id, int timeout)
{
    for (;;) {
        ConnectionPtr conn;
        {
            Request request(*this, source_id, timeout);
            // wait() has released pool_mux_ when it returns, so tell_monitor() does not take
            // stop_mux_ inside it.
            while (request.wait(conn) == Request::Outcome::must_open)
                tell_monitor([&] { open_requests_.push_back(source_id); });
        }
        // Asked with no mutex held: a driver may ask its server.
        if (!conn || !conn->is_dead())
            return conn.release();
        put(conn.release());
    }
}

// Takes ownership of `returned`; null is ignored. With `new_conn` the connection was never lent,
// so the count of lent ones stays.
void SqlPool::put(SqlConnection *returned, bool close_now, bool new_conn)
{
    if (!returned)
        return;
    ConnectionPtr conn(returned);
    const bool reusable = conn->reset_for_next_borrower() && !close_now;
    const String &id = conn->get_source().id();
    {
        ScopedLock lock(pool_mux_);
        Stock &stock = stock_of(id);
        if (!new_conn && stock.lent > 0)
            --stock.lent;
        if (reusable)
            return shelve(stock, std::move(conn), new_conn);
        log(LEVEL_DEBUG, "forced closing connection" + format_pool_stats(id, -1, -1));
        // If the count of lent connections fell, a waiter may now be within the limit and ask for
        // a new one.
        pool_cond_.notify_all();
    }
    tell_monitor([&] { close_requests_.push_back(std::move(conn)); });
}

// The change is made under the condition's own mutex, so it cannot slip in between a check made
// under that mutex and the sleep that follows, and go unnoticed.
template <class Change>
void SqlPool::tell_monitor(Change &&change)
{
    ScopedLock lock(stop_mux_);
    change();
    stop_cond_.notify_all();
}

// Call with pool_mux_ held. A stock made here has no source until add_source() sets one, and
// Request refuses it until then.
SqlPool::Stock &SqlPool::stock_of(const String &source_id)
{
    std::unique_ptr<Stock> &stock = stocks_[source_id];
    if (!stock)
        stock = std::make_unique<Stock>();
    return *stock;
}

void SqlPool::shelve(Stock &stock, ConnectionPtr conn, bool is_new)
{
    const String &id = conn->get_source().id();
    conn->free_since_ = std::time(nullptr);
    // Added at the back and lent from the front, so the connection idle longest goes out first.
    stock.idle.push_back(std::move(conn));
    if (logger_)
        log(LEVEL_INFO, (is_new ? "opened new connection" : "put connection") + get_stats(id));
    // All sources share the condition, so waking just one waiter could wake the wrong one.
    pool_cond_.notify_all();
}

String SqlPool::format_pool_stats(const String &source_id, int out, int idle)
{
    String text = " [source: " + source_id;
    if (out >= 0 && idle >= 0)
        text += ", total open: " + to_string(out + idle) + ", in pool: " + to_string(idle);
    return text + ']';
}

// Reads stocks_, so the caller must hold pool_mux_.
String SqlPool::get_stats(const String &source_id) const
{
    const auto entry = stocks_.find(source_id);
    if (entry == stocks_.end() || !entry->second->source)
        return format_pool_stats(source_id + ", unknown source", -1, -1);
    const Stock &stock = *entry->second;
    return format_pool_stats(source_id, stock.lent, static_cast<int>(stock.idle.size()));
}

void SqlPool::log(int level, const String &text) const noexcept
{
    try {
        if (logger_)
            logger_->log(level, text);
    } catch (const std::exception &) {
        // A broken log must not cost a connection, or end the monitor.
    }
}

SqlConnectionVar::SqlConnectionVar(SqlPool &pool, const String &source_id, int timeout)
    : pool_(pool), conn_(pool.get(source_id, timeout))
{
    // Throwing here skips the destructor, and there is no connection to put back.
    if (!conn_)
        throw PoolError("Can't get connection");
}

SqlConnectionVar::SqlConnectionVar(const SqlPoolDescr &descr)
    : SqlConnectionVar(descr.get_pool(), descr.get_source_id(), descr.get_timeout())
{}

SqlConnectionVar::~SqlConnectionVar()
{
    pool_.put(conn_);
}

} // namespace Zq
