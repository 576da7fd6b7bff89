#pragma once

#include <util/export.h>

#include <functional>
#include <type_traits>
#include <utility>

namespace Zq {

/// The base of objects that are shared through IntrusivePtr and die with the last of them.
/// The counter is a plain integer: a graph of such objects belongs to one thread at a time.
class ZQUTIL_API RefCountBase {
public:
    RefCountBase() noexcept = default;
    /// The holders of an object are no part of its value: copying leaves the counters alone.
    RefCountBase(const RefCountBase &) noexcept {}
    RefCountBase &operator=(const RefCountBase &) noexcept { return *this; }
    virtual ~RefCountBase();

    void add_ref() const noexcept { ++ref_count_; }

    /// Deletes the object when this was the last reference.
    void release() const noexcept
    {
        if (--ref_count_ == 0)
            destroy();
    }

    int ref_count() const noexcept { return ref_count_; }

private:
    void destroy() const noexcept;

    mutable int ref_count_ = 0;
};

/// Shared ownership of a RefCountBase descendant. The count is in the object, so any number of
/// these may be made from the same raw pointer.
template <class T>
class IntrusivePtr {
    template <class U>
    using IfDerived = std::enable_if_t<std::is_convertible_v<U *, T *>>;

public:
    using element_type = T;

    IntrusivePtr() noexcept = default;

    IntrusivePtr(T *object) noexcept : object_(object)
    {
        if (object_)
            object_->add_ref();
    }

    IntrusivePtr(const IntrusivePtr &other) noexcept : IntrusivePtr(other.object_) {}
    IntrusivePtr(IntrusivePtr &&other) noexcept : object_(std::exchange(other.object_, nullptr)) {}

    template <class U, class = IfDerived<U>>
    IntrusivePtr(IntrusivePtr<U> other) noexcept : object_(std::exchange(other.object_, nullptr))
    {}

    ~IntrusivePtr()
    {
        if (object_)
            object_->release();
    }

    /// Takes the new object before it lets the old one go, which may be the new one's only owner.
    IntrusivePtr &operator=(IntrusivePtr other) noexcept
    {
        swap(other);
        return *this;
    }

    void reset(T *object = nullptr) noexcept { *this = object; }
    void swap(IntrusivePtr &other) noexcept { std::swap(object_, other.object_); }

    T *get() const noexcept { return object_; }
    T *operator->() const noexcept { return object_; }
    T &operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }

    friend bool operator==(const IntrusivePtr &a, const IntrusivePtr &b) noexcept
    {
        return a.object_ == b.object_;
    }
    friend bool operator!=(const IntrusivePtr &a, const IntrusivePtr &b) noexcept
    {
        return a.object_ != b.object_;
    }
    friend bool operator<(const IntrusivePtr &a, const IntrusivePtr &b) noexcept
    {
        return std::less<T *>()(a.object_, b.object_);
    }

    // Without these a raw pointer would be wrapped for the comparison, and its object deleted
    // afterwards if nothing else held it.
    friend bool operator==(const IntrusivePtr &a, const T *b) noexcept { return a.object_ == b; }
    friend bool operator!=(const IntrusivePtr &a, const T *b) noexcept { return a.object_ != b; }
    friend bool operator==(const T *a, const IntrusivePtr &b) noexcept { return a == b.object_; }
    friend bool operator!=(const T *a, const IntrusivePtr &b) noexcept { return a != b.object_; }

private:
    template <class U>
    friend class IntrusivePtr;

    T *object_ = nullptr;
};

/// The raw pointer, which stays valid only while some IntrusivePtr holds the object.
template <class T>
T *shptr_get(const IntrusivePtr<T> &pointer) noexcept
{
    return pointer.get();
}

} // namespace Zq
