#pragma once

#include <util/date_time.h>
#include <util/decimal.h>
#include <util/errors.h>
#include <util/text_convert.h>

#include <utility>

namespace Zq {

/// What Dict and OrderedDict have in common, built on the `Derived` class's lookup(), take(),
/// operator[], == and <. A KeyError has the missing key as its message.
template <class Derived, class K, class V>
class ZQUTIL_API DictBase {
public:
    bool has(const K &key) const { return self().lookup(key) != nullptr; }

    /// True when the key is missing or its value is empty.
    bool empty_key(const K &key) const
    {
        const V *value = self().lookup(key);
        return !value || *value == V();
    }

    /// @throws KeyError
    const V &get(const K &key) const
    {
        if (const V *value = self().lookup(key))
            return *value;
        throw KeyError(to_string(key));
    }

    V get(const K &key, const V &fallback) const
    {
        const V *value = self().lookup(key);
        return value ? *value : fallback;
    }

    /// The value, converted by from_string().
    /// @throws KeyError, or ValueError with the value as its message if that does not convert.
    template <class T>
    T get_as(const K &key) const
    {
        const V &text = get(key);
        T result{};
        if (!convert(text, result))
            throw ValueError(text);
        return result;
    }

    /// `fallback` when the key is missing or its value does not convert.
    template <class T>
    T get_as(const K &key, const T &fallback) const
    {
        const V *text = self().lookup(key);
        T result{};
        return text && convert(*text, result) ? result : fallback;
    }

    void set(const K &key, V value) { self()[key] = std::move(value); }

    /// Removes the entry and returns its value.
    /// @throws KeyError
    V pop(const K &key)
    {
        if (!has(key))
            throw KeyError(to_string(key));
        return self().take(key);
    }

    V pop(const K &key, const V &fallback) { return has(key) ? self().take(key) : fallback; }

    friend bool operator!=(const Derived &a, const Derived &b) { return !(a == b); }
    friend bool operator>(const Derived &a, const Derived &b) { return b < a; }
    friend bool operator<=(const Derived &a, const Derived &b) { return !(b < a); }
    friend bool operator>=(const Derived &a, const Derived &b) { return !(a < b); }

private:
    const Derived &self() const { return static_cast<const Derived &>(*this); }
    Derived &self() { return static_cast<Derived &>(*this); }

    template <class T>
    static bool convert(const V &text, T &result)
    {
        try {
            from_string(text, result);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
};

} // namespace Zq
