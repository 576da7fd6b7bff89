#pragma once

#include <orm/sql_driver.h>

namespace Zq {

/// The base of a cursor backend that fills rows in place, and gets fetch_row() from that.
class RowFillingCursor : public SqlCursorBackend {
public:
    bool fetch_into(ResultRow &row) override = 0;

    std::unique_ptr<ResultRow> fetch_row() final
    {
        auto row = std::make_unique<ResultRow>();
        return fetch_into(*row) ? std::move(row) : nullptr;
    }

protected:
    [[noreturn]] static void raise_unprepared() { throw DBError("No statement is prepared"); }
};

} // namespace Zq
