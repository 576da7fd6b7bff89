#pragma once

#include <util/string_type.h>

#include <string_view>
#include <vector>

namespace Zq::SQLiteText {

/// For each marker of the statement, whether it stands as a bound beside "<", ">", "<=", ">=" or
/// BETWEEN, or is matched with the result of a function. SQLite compares such a parameter with an
/// expression, which has no type of its own, so a number must be bound as a number there.
std::vector<bool> markers_compared_by_size(const String &sql);

/// The answers of markers_compared_by_size() for one prepared statement, found out when first
/// asked for.
class ComparedMarkers {
public:
    /// Whether marker `marker` (from 1) of `sql` is compared by size.
    bool is_compared_by_size(std::string_view sql, int marker)
    {
        if (found_.empty())
            found_ = markers_compared_by_size(String(sql));
        return marker <= static_cast<int>(found_.size()) && found_[marker - 1];
    }
    /// For a statement prepared anew.
    void forget() { found_.clear(); }

private:
    std::vector<bool> found_;
};

} // namespace Zq::SQLiteText
