#pragma once

#include <util/errors.h>

#include <cstddef>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

namespace Zq {

/// Turns a subclass's fetch() into a single-pass sequence. Rows are fetched on demand, and only the
/// current and the previous one are kept. All iterators of a result set share its position.
template <class Row>
class ZQUTIL_API ResultSetBase {
public:
    /// An input iterator. Comparing it may fetch a row; what fetch() raises passes through.
    /// Dereferencing or incrementing it at the end raises AssertError.
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = Row *;
        using reference = Row &;

        iterator() = default;
        iterator(ResultSetBase *rows, bool flag_end) : rows_(rows), flag_end_(flag_end) {}

        /// The caller may move the row away. The reference stays valid for one more step.
        Row &operator*() const
        {
            require_row();
            return rows_->get_current_row();
        }

        Row *operator->() const { return &**this; }

        iterator &operator++()
        {
            require_row();
            rows_->step_forward();
            return *this;
        }

        /// Returns the row that it steps over, not an iterator.
        Row &operator++(int) { return (++*this).rows_->get_previous_row(); }

        bool operator==(const iterator &other) const
        {
            fetch_on_demand();
            other.fetch_on_demand();
            return flag_end_ == other.flag_end_ && rows_ == other.rows_;
        }

        bool operator!=(const iterator &other) const { return !(*this == other); }

    private:
        void fetch_on_demand() const
        {
            if (!flag_end_ && !rows_->ready())
                flag_end_ = !rows_->fetch_next();
        }

        void require_row() const
        {
            fetch_on_demand();
            ZQ_ASSERT(!flag_end_);
        }

        ResultSetBase *rows_ = nullptr;
        mutable bool flag_end_ = true;
    };

    ResultSetBase() = default;
    ResultSetBase(const ResultSetBase &) = default;
    ResultSetBase(ResultSetBase &&) = default;
    ResultSetBase &operator=(const ResultSetBase &) = default;
    ResultSetBase &operator=(ResultSetBase &&) = default;
    virtual ~ResultSetBase() = default;

    iterator begin() { return iterator(this, false); }
    iterator end() { return iterator(this, true); }

    /// Reads all remaining rows into memory, so that iterating no longer touches the source.
    void load()
    {
        for (Row row{}; fetch_from_source(row);)
            loaded_.push_back(std::move(row));
    }

private:
    /// Fills the empty `row` and returns true, or returns false at the end, after which it is not
    /// called again.
    virtual bool fetch(Row &row) = 0;

    bool ready() const { return ready_; }
    Row &get_current_row() { return window_[current_]; }
    Row &get_previous_row() { return window_[1 - current_]; }

    void step_forward()
    {
        make_empty(get_previous_row());
        current_ = 1 - current_;
        ready_ = false;
    }

    bool fetch_next()
    {
        if (loaded_.empty())
            return ready_ = fetch_from_source(get_current_row());
        get_current_row() = std::move(loaded_.front());
        loaded_.pop_front();
        return ready_ = true;
    }

    bool fetch_from_source(Row &row)
    {
        if (!finished_) {
            make_empty(row);
            finished_ = !fetch(row);
        }
        return !finished_;
    }

    template <class T>
    static void make_empty(T &row)
    {
        row = T();
    }

    /// A vector keeps its capacity for the row after next.
    template <class Cell>
    static void make_empty(std::vector<Cell> &row)
    {
        row.clear();
    }

    Row window_[2]{}; ///< The current and the previous row, which change places at each step.
    std::list<Row> loaded_;
    int current_ = 0;
    bool ready_ = false;
    bool finished_ = false;
};

/// Copies at most `limit` items, or all if it is negative. It tests for the end before it counts,
/// so a result set fetches the row after the last copied one, and keeps it as its current row.
template <class Input, class Output>
Output copy_limited(Input first, Input last, std::ptrdiff_t limit, Output out)
{
    for (std::ptrdiff_t count = 0; first != last && (limit < 0 || count < limit); ++count) {
        *out = *first;
        ++out;
        ++first;
    }
    return out;
}

} // namespace Zq
