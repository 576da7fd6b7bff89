#pragma once

#include <orm/domain_base.h>

namespace Zq {

/// Column N of the owning object, whose values are of type T. Using it loads a Ghost.
template <class T, int N>
class Property {
public:
    explicit Property(DomainObject *pobj = nullptr) : pobj_(pobj) {}
    Property(const Property &) = default;

    /// The reference is valid until the column changes.
    /// @throws AssertError if the column is null.
    const T &value() const
    {
        const Value &v = owner().get(N);
        ZQ_ASSERT(!v.is_null());
        return v.read_as<T>();
    }

    T value(const T &default_value) const
    {
        const Value &v = owner().get(N);
        return v.is_null() ? default_value : v.read_as<T>();
    }

    operator const T &() const { return value(); }
    bool is_null() const { return owner().get(N).is_null(); }

    /// Writes with the checks of DataObject::set().
    T operator=(T v)
    {
        owner().set(N, Value(v));
        return v;
    }

    /// Copies the other's value, also a null.
    Property &operator=(const Property &other) { return operator=<T, N>(other); }

    template <class U, int M>
    Property &operator=(const Property<U, M> &other)
    {
        owner().set(N, other.owner().get(M));
        return *this;
    }

private:
    template <class U, int M>
    friend class Property;

    DomainObject &owner() const
    {
        ZQ_ASSERT_AS(pobj_, "pobj_ != NULL");
        return *pobj_;
    }

    DomainObject *pobj_;
};

} // namespace Zq
