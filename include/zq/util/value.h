#pragma once

#include <util/date_time.h>
#include <util/decimal.h>
#include <util/errors.h>
#include <util/text_convert.h>

#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Zq {

/// TYPE_CODE is the Value::Type of each of the six types that a Value can hold.
template <class T>
struct ValueTraits;

/// One database value: a cell, a parameter, a part of a key. It is null or holds one of six kinds
/// of data, and converts between them on request. Threads may share one only for reading.
class ZQUTIL_API Value {
public:
    enum Type { INVALID = 0, INTEGER, LONGINT, STRING, DECIMAL, DATETIME, FLOAT };

    Value() noexcept : scalar_(), type_(INVALID) {}
    Value(int x) noexcept : scalar_(x), type_(INTEGER) {}
    Value(long x) noexcept : Value(LongInt{x}) {}
    Value(LongInt x) noexcept : scalar_(x), type_(LONGINT) {}
    Value(double x) noexcept : scalar_(x), type_(FLOAT) {}
    Value(const Decimal &x) noexcept : scalar_(x), type_(DECIMAL) {}
    Value(const DateTime &x) noexcept : scalar_(x), type_(DATETIME) {}
    Value(const String &x) : string_(x), type_(STRING) {}
    Value(String &&x) noexcept : string_(std::move(x)), type_(STRING) {}
    /// A null pointer makes a null value.
    Value(const char *x) : Value(x ? Value(String(x)) : Value()) {}

    Value(const Value &other) { construct(other); }
    Value(Value &&other) noexcept { construct(std::move(other)); }
    Value &operator=(const Value &other);
    Value &operator=(Value &&other) noexcept;
    ~Value() { destroy(); }

    void swap(Value &other) noexcept
    {
        if (type_ == STRING && other.type_ == STRING) {
            string_.swap(other.string_);
        } else if (type_ != STRING && other.type_ != STRING) {
            std::swap(scalar_, other.scalar_);
            std::swap(type_, other.type_);
        } else {
            std::swap(*this, other);
        }
    }

    /// Becomes this String, in the storage of the one that it holds, if any.
    void set_string(std::string_view text)
    {
        if (type_ == STRING)
            string_.assign(text);
        else
            *this = String(text);
    }

    bool is_null() const noexcept { return type_ == INVALID; }
    int get_type() const noexcept { return type_; }
    /// "Invalid", "Integer", "LongInt", "String", "Decimal", "DateTime", "Float" or "UnknownType".
    static String get_type_name(int type);

    // The stored object, unchecked: the caller knows the type.
    const int &read_as_integer() const noexcept { return scalar_.integer; }
    const LongInt &read_as_longint() const noexcept { return scalar_.longint; }
    const String &read_as_string() const noexcept { return string_; }
    const Decimal &read_as_decimal() const noexcept { return scalar_.decimal; }
    const DateTime &read_as_datetime() const noexcept { return scalar_.datetime; }
    const double &read_as_float() const noexcept { return scalar_.real; }

    /// The stored object.
    /// @throws AssertError unless it is a T.
    template <class T>
    const T &read_as() const;

    // The conversions raise ValueIsNull for a null, and ValueBadCast for what does not convert.

    /// A Float shows six significant digits, a DateTime whole seconds.
    String as_string() const;
    /// Only a whole number within the range converts.
    int as_integer() const { return type_ == INTEGER ? scalar_.integer : convert_to_integer(); }
    LongInt as_longint() const { return type_ == LONGINT ? scalar_.longint : convert_to_longint(); }
    double as_float() const;
    /// Exact whenever a Decimal can hold the number; surplus digits after the point are rounded.
    Decimal as_decimal() const;
    /// Takes the text of a date or a time, "sysdate" for now(), and seconds since the epoch.
    /// @throws std::out_of_range for seconds that lie beyond the year 9999.
    DateTime as_date_time() const;

    /// The value as a SQL literal; "NULL" for a null.
    String sql_str() const;

    /// This value, or `other` in place of a null.
    Value nvl(const Value &other) const { return is_null() ? other : *this; }

    /// Converts in place; a failure leaves the value as it was. A null stays null, INVALID makes
    /// one, and an unknown type changes nothing.
    void fix_type(int type)
    {
        if (type != type_ && !is_null())
            convert_to(type);
    }

    /// Becomes what a String holding `text` would become by fix_type(type), for a type from
    /// INTEGER to FLOAT but DATETIME. False, and unchanged, for any other type and where that
    /// conversion would fail.
    bool set_converted(std::string_view text, int type);

    /// Negative, zero or positive. A null comes first. Integer and LongInt compare as numbers;
    /// any other two unlike types compare by their as_string() texts.
    int cmp(const Value &other) const;

    friend bool operator==(const Value &a, const Value &b) { return a.cmp(b) == 0; }
    friend bool operator!=(const Value &a, const Value &b) { return a.cmp(b) != 0; }
    friend bool operator<(const Value &a, const Value &b) { return a.cmp(b) < 0; }

private:
    /// Every type but String. They copy as plain bytes and need no destructor.
    union Scalar {
        Scalar() noexcept : decimal() {}
        explicit Scalar(int x) noexcept : integer(x) {}
        explicit Scalar(LongInt x) noexcept : longint(x) {}
        explicit Scalar(double x) noexcept : real(x) {}
        explicit Scalar(const Decimal &x) noexcept : decimal(x) {}
        explicit Scalar(const DateTime &x) noexcept : datetime(x) {}

        int integer;
        LongInt longint;
        double real;
        Decimal decimal;
        DateTime datetime;
    };

    /// Copies or moves `other` into storage that holds nothing.
    template <class Source>
    void construct(Source &&other)
    {
        if (other.type_ == STRING)
            new (&string_) String(std::forward<Source>(other).string_);
        else
            new (&scalar_) Scalar(other.scalar_);
        type_ = other.type_;
    }

    void destroy() noexcept
    {
        if (type_ == STRING)
            string_.~String();
    }

    int convert_to_integer() const;
    LongInt convert_to_longint() const;
    void convert_to(int type);

    union {
        Scalar scalar_;
        String string_;
    };
    Type type_;
};

// clang-format off
template <> struct ValueTraits<int>      { static constexpr int TYPE_CODE = Value::INTEGER; };
template <> struct ValueTraits<LongInt>  { static constexpr int TYPE_CODE = Value::LONGINT; };
template <> struct ValueTraits<String>   { static constexpr int TYPE_CODE = Value::STRING; };
template <> struct ValueTraits<Decimal>  { static constexpr int TYPE_CODE = Value::DECIMAL; };
template <> struct ValueTraits<DateTime> { static constexpr int TYPE_CODE = Value::DATETIME; };
template <> struct ValueTraits<double>   { static constexpr int TYPE_CODE = Value::FLOAT; };
// clang-format on

inline Value &Value::operator=(const Value &other)
{
    if (type_ != STRING || other.type_ != STRING)
        return *this = Value(other);
    string_ = other.string_;
    return *this;
}

inline Value &Value::operator=(Value &&other) noexcept
{
    if (this != &other) {
        destroy();
        construct(std::move(other));
    }
    return *this;
}

template <class T>
const T &Value::read_as() const
{
    ZQ_ASSERT(get_type() == ValueTraits<T>::TYPE_CODE);
    if constexpr (std::is_same_v<T, int>)
        return read_as_integer();
    else if constexpr (std::is_same_v<T, LongInt>)
        return read_as_longint();
    else if constexpr (std::is_same_v<T, String>)
        return read_as_string();
    else if constexpr (std::is_same_v<T, Decimal>)
        return read_as_decimal();
    else if constexpr (std::is_same_v<T, DateTime>)
        return read_as_datetime();
    else
        return read_as_float();
}

inline void swap(Value &a, Value &b) noexcept
{
    a.swap(b);
}

using Values = std::vector<Value>;

/// The identity of a row: its table's name, and the name and value of each key column in key order.
using Key = std::pair<String, std::vector<std::pair<String, Value>>>;

/// Despite its name, true when the key is complete: none of its values is null.
ZQUTIL_API bool empty_key(const Key &key);

} // namespace Zq
