#pragma once

#include <orm/domain_base.h>

#include <iterator>
#include <memory>

namespace Zq {

/// A place in a list of slaves. The default one is the end of any list.
class ZQORM_API SlavePosition {
public:
    SlavePosition() = default;
    /// `slave` is in `list`, or null for the end.
    SlavePosition(RelationObject &list, DataObject *slave);

    /// @throws InvalidIterator at the end.
    const DataObject::Ptr &slave() const;
    /// @throws InvalidIterator at the end, or if the list has changed so that the place is lost.
    void advance();

    bool operator==(const SlavePosition &other) const { return slave_ == other.slave_; }

private:
    RelationObject::Ptr list_;
    DataObject::Ptr slave_;
    /// Where to go on if the slave leaves the list, which merely reloading it can bring about.
    DataObject::Ptr successor_;
};

/// The part of ManagedList that does not depend on the class of the slaves.
class ZQORM_API ManagedListBase {
public:
    /// The slaves of whatever row `owner` stands for at the moment of use.
    ManagedListBase(DomainObject *owner, const String &prop_name);
    /// The slaves in `ro`, whose master is `master`.
    ManagedListBase(RelationObject *ro, DataObject::Ptr master);
    /// The copy stays with the row that `other` stands for now.
    ManagedListBase(const ManagedListBase &other);
    ManagedListBase &operator=(const ManagedListBase &) = delete;

    /// @throws NoDataObject if there is none and `check` is set.
    RelationObject *relation_object(bool check = true) const;

    /// Until the slaves of a saved master are loaded, this counts the rows in the database.
    unsigned size() const;

protected:
    /// The relation object, with the slaves loaded if there may be any in the database.
    RelationObject &loaded() const;
    SlavePosition first_position() const;
    SlavePosition position_of(const DomainObject &obj) const;
    SlavePosition add(const DomainObject &obj);
    SlavePosition add_alone(const DomainObject &obj);

private:
    DataObject::Ptr master() const;

    RelationObject::Ptr ro_;
    DataObject::Ptr master_;
    DomainObject *owner_ = nullptr;
    String prop_name_;
};

/// The slaves of one master as objects of class T. All but size() load them on first use.
template <class T>
class ManagedList : public ManagedListBase {
public:
    /// Removing a slave from the list invalidates its iterators.
    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T *;
        using reference = T &;

        iterator() = default;
        explicit iterator(SlavePosition position) : position_(std::move(position)) {}
        iterator(const iterator &other) : position_(other.position_) {}

        iterator &operator=(const iterator &other)
        {
            position_ = other.position_;
            object_.reset();
            return *this;
        }

        /// The reference is valid until the iterator moves or dies; a copy of the T lives on.
        T &operator*() const
        {
            if (!object_)
                object_ = std::make_unique<T>(position_.slave());
            return *object_;
        }

        T *operator->() const { return &**this; }

        iterator &operator++()
        {
            position_.advance();
            object_.reset();
            return *this;
        }

        iterator operator++(int)
        {
            iterator before(*this);
            ++*this;
            return before;
        }

        bool operator==(const iterator &other) const { return position_ == other.position_; }
        bool operator!=(const iterator &other) const { return !(*this == other); }

    private:
        SlavePosition position_;
        mutable std::unique_ptr<T> object_;
    };

    using ManagedListBase::ManagedListBase;

    iterator begin() const { return iterator(first_position()); }

    iterator end() const
    {
        loaded();
        return iterator();
    }

    /// The position of `obj`, or end().
    iterator find(const T &obj) const { return iterator(position_of(obj)); }
    /// Links `obj` to the master unless it is in the list already, and returns its position. Where
    /// the relation gives a master a single slave, linking lets the old one go as assign() does.
    iterator insert(const T &obj) { return iterator(add(obj)); }
    /// Makes `obj` the only slave, and returns its position. The others are let go as a set-null
    /// cascade lets them go: their foreign keys become null, and they stay in their session.
    /// @throws ReadOnlyColumn, or ORMError if the foreign key of one of them cannot be null; and
    /// the errors of DataObject::link(). Then nothing has changed.
    iterator assign(const T &obj) { return iterator(add_alone(obj)); }
};

} // namespace Zq
