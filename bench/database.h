#pragma once

#include <orm/domain_object.h>

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Bench {

/// Sums up a sequence of values, so that two runs can be compared.
class Checksum {
public:
    void add(std::int64_t number) { sum_ = sum_ * 1099511628211U + number; }
    void add(std::string_view text) { add(std::hash<std::string_view>()(text)); }
    std::uint64_t value() const { return sum_; }

private:
    std::uint64_t sum_ = 1;
};

/// A compiled statement. Failures raise std::runtime_error.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql);

    operator sqlite3_stmt *() const { return stmt_.get(); }
    /// Whether there is another row.
    bool step();
    /// Runs a statement that gives no rows, and makes it ready for the next run.
    void run();
    /// The text must stay in place until the statement has run.
    void bind(int marker, const std::string &text);
    std::string_view text(int column) const;

private:
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt_;
};

/// An in-memory database with the benchmark's tables, opened as the library's own driver would.
class Database {
public:
    Database();

    sqlite3 *handle() const { return db_.get(); }
    Zq::Session session() const
    {
        return Zq::Session(Zq::theSchema(), "SQLITE", "SQLITE", handle());
    }
    void exec(const char *sql) const;
    std::int64_t number(const char *query) const;
    /// Covers every cell of both tables.
    std::uint64_t checksum() const;

private:
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db_;
};

/// The rows to work on. Clients and orders are numbered from 1, like their ids.
struct Shape {
    int orders;
    int orders_per_client = 10;

    int clients() const { return (orders + orders_per_client - 1) / orders_per_client; }
    int client_of(int order) const { return (order - 1) / orders_per_client + 1; }
};

std::string name_of(int client);
/// 25 bytes long.
std::string memo_of(int order);
inline int quantity_of(int order)
{
    return order % 1000;
}
inline int cents_of(int order)
{
    return 100 + order % 99991;
}

} // namespace Bench
