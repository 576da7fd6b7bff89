#pragma once

#include <orm/session.h>
#include <util/element_tree.h>
#include <util/short_string.h>

namespace Zq {

template <class T>
class ManagedList;

/// Something that can be written as one XML element.
class ZQORM_API XMLizable : public RefCountBase {
public:
    ~XMLizable() override;

    /// Nests masters `depth` levels deep (-1: all). An empty `name` means the default one.
    /// Called for a master far down a chain, the element that it returns may get that master's
    /// own masters only after it has returned.
    virtual ElementTree::ElementPtr xmlize(int depth = 0, const String &name = String()) const = 0;
};

/// The base of generated classes: a handle on a DataObject. Copying it copies the handle.
///
/// A weak object holds no data of its own. It stands for whatever master its owner has at the
/// moment of use, and assigning to it links the owner to another master.
/// Whatever needs the data of an empty object raises NoDataObject. An object belongs to the thread
/// of its session, like the rows under it.
class ZQORM_API DomainObject : public XMLizable {
public:
    /// An empty object.
    DomainObject() = default;
    explicit DomainObject(DataObject::Ptr d) : d_(std::move(d)) {}
    /// A new row in no session.
    explicit DomainObject(const Table &table);
    DomainObject(const Schema &schema, const String &table_name);
    /// The session's object for that key, which is not loaded until it is used.
    DomainObject(Session &session, const Key &key);
    DomainObject(Session &session, const String &table_name, LongInt id);
    /// The copy of a weak object is a plain one, on the master of this moment.
    DomainObject(const DomainObject &other) : XMLizable(), d_(other.get_data_object(false)) {}
    DomainObject &operator=(const DomainObject &other);
    ~DomainObject() override;

    /// Without `check`, an empty object gives null.
    DataObject::Ptr get_data_object(bool check = true) const { return d_ ? d_ : resolve(check); }
    void set_data_object(DataObject::Ptr d);
    bool is_empty() const { return !get_data_object(false); }

    const Table &get_table() const { return data().table(); }
    DataObject::Status status() const { return data().status(); }
    /// Null if the object was never saved.
    Session *get_session() const { return data().session(); }
    void save(Session &session) { session.save(get_data_object()); }
    void detach(Session &session) { session.detach(get_data_object()); }
    /// See DataObject::delete_object().
    void delete_object() { data().delete_object(); }

    /// See DataObject::get() and DataObject::set().
    const Value &get(int index) const { return data().get(index); }
    const Value &get(const String &column) const { return data().get(column); }
    void set(int index, Value value) { data().set(index, std::move(value)); }
    void set(const String &column, Value value) { data().set(column, std::move(value)); }

    // A relation is named by this object's property for it.

    const DomainObject get_master(const String &relation_name = String()) const;
    ManagedList<DomainObject> get_slaves(const String &relation_name = String()) const;
    RelationObject *get_slaves_ro(const String &relation_name = String()) const;
    void link_to_master(const DomainObject &master, const String &relation_name = String());
    void link_to_slave(const DomainObject &slave, const String &relation_name = String());

    /// -1, 0 or 1 by the values in memory, column after column. An empty object comes first.
    int cmp(const DomainObject &other) const;

    /// @throws NoSessionBaseGiven if the object belongs to no session.
    ElementTree::ElementPtr xmlize(int depth = 0, const String &name = String()) const override;

    /// Queue metadata for save_registered(); false once that has run. For start-up code only.
    static bool register_table_meta(Table::Ptr table);
    static bool register_relation_meta(Relation::Ptr relation);
    /// Adds the queued tables and then the queued relations to `schema`, once in the process.
    static void save_registered(Schema &schema);

protected:
    /// A weak object. It must not outlive `owner`.
    DomainObject(const Table &table, DomainObject *owner, const String &prop_name);

private:
    DataObject::Ptr resolve(bool check) const;
    // The master that a weak object resolves to is held by its session or by the program.
    DataObject &data() const { return d_ ? *d_ : *resolve(true); }

    DataObject::Ptr d_;
    // Only a weak object has an owner, and it never has a row of its own.
    DomainObject *owner_ = nullptr;
    ShortString prop_name_;
};

} // namespace Zq
