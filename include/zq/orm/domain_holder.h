#pragma once

#include <orm/managed_list.h>
#include <util/short_string.h>

#include <memory>

namespace Zq {

/// Holds one object of class T, which may still be incomplete where the holder is a member.
///
/// On its own it is a handle: copies share the row, and assignment rebinds it. As a member of a
/// generated class it stands for the owner's master or, in list mode, for its only slave, and
/// assignment links the two.
template <class T>
class DomainObjHolder {
public:
    /// A new row in no session.
    DomainObjHolder() : obj_(std::make_unique<T>()) {}
    /// A new row, saved in `session`.
    explicit DomainObjHolder(Session &session) : obj_(std::make_unique<T>(session)) {}
    /// The session's object for that key, which is not loaded until it is used.
    DomainObjHolder(Session &session, LongInt id) : obj_(std::make_unique<T>(session, id)) {}
    DomainObjHolder(Session &session, const Key &key) : obj_(std::make_unique<T>(session, key)) {}
    explicit DomainObjHolder(const T &obj) : obj_(std::make_unique<T>(obj)) {}

    /// A member of `owner` for its relation property `prop_name`.
    DomainObjHolder(DomainObject *owner, const String &prop_name, bool use_list = false)
        : owner_(owner), property_(prop_name, use_list)
    {}

    /// A handle on the row that `other` stands for now.
    DomainObjHolder(const DomainObjHolder &other) : DomainObjHolder(*other) {}

    DomainObjHolder &operator=(const DomainObjHolder &other)
    {
        return this == &other ? *this : *this = *other;
    }

    DomainObjHolder &operator=(const T &obj)
    {
        if (use_list()) {
            slaves().assign(obj);
            show(obj.get_data_object());
        } else {
            **this = obj;
        }
        return *this;
    }

    /// @throws NoDataObject in list mode if the owner has no slave.
    T *operator->() const
    {
        if (owner_ && use_list())
            show_current_slave();
        else if (owner_ && !obj_)
            obj_ = std::make_unique<T>(owner_, property_.str());
        return static_cast<T *>(obj_.get());
    }

    T &operator*() const
    {
        T *obj = operator->();
        if (!obj)
            throw NoDataObject();
        return *obj;
    }

private:
    bool use_list() const { return property_.flag(); }
    ManagedList<DomainObject> slaves() const { return {owner_, property_.str()}; }

    void show_current_slave() const
    {
        const auto list = slaves();
        if (obj_ && list.relation_object()->contains(obj_->get_data_object(false).get()))
            return;
        const auto first = list.begin();
        if (first == list.end())
            throw NoDataObject(list.relation_object()->relation_info().side(0) + "." +
                               property_.str() + " has no slave");
        show(first->get_data_object());
    }

    void show(DataObject::Ptr slave) const
    {
        if (obj_)
            obj_->set_data_object(std::move(slave));
        else
            obj_ = std::make_unique<T>(std::move(slave));
    }

    mutable std::unique_ptr<DomainObject> obj_; ///< Always a T.
    DomainObject *owner_ = nullptr;
    /// The owner's property, flagged in list mode.
    ShortString property_;
};

} // namespace Zq
