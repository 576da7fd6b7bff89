/*
 * Gives a domain class access to its row through a DataObject, found in one of two ways. An
 * ordinary object keeps the data in d_, while a property object has an owner and finds its data as
 * the owner's master for prop_name_, so it follows the owner's links. resolve() does that search,
 * and set_data_object() handles assignment for both kinds.
 */
#include <orm/domain_object.h>

#include "data_object/session_work.h"

#include <orm/object_xml.h>

namespace Zq {

XMLizable::~XMLizable() = default;

DomainObject::DomainObject(const Table &table) : d_(DataObject::create_new(table)) {}

DomainObject::DomainObject(const Schema &schema, const String &table_name)
    : DomainObject(schema.table(table_name))
{}

DomainObject::DomainObject(Session &session, const Key &key) : d_(session.get_lazy(key)) {}

DomainObject::DomainObject(Session &session, const String &table_name, LongInt id)
{
    const Table &table = session.schema().table(table_name);
    d_ = session.work().get_lazy(table, id);
}

DomainObject::DomainObject(const Table &, DomainObject *owner, const String &prop_name)
    : owner_(owner), prop_name_(prop_name)
{}

DomainObject::~DomainObject() = default;

DomainObject &DomainObject::operator=(const DomainObject &other)
{
    // Asked without the check, so that an empty object can be assigned; an ordinary target then
    // becomes empty too, while a property object throws NoDataObject.
    if (this != &other)
        set_data_object(other.get_data_object(false));
    return *this;
}

/// The data of an object that holds none itself.
DataObject::Ptr DomainObject::resolve(bool check) const
{
    if (owner_) {
        // The owner may itself be a property object, so this can go up a chain of owners.
        DataObject::Ptr slave = owner_->get_data_object(check);
        return slave ? DataObject::get_master(std::move(slave), prop_name_.str()) : nullptr;
    }
    if (check)
        throw NoDataObject();
    return nullptr;
}

void DomainObject::set_data_object(DataObject::Ptr d)
{
    // Assigning to a property object links the owner's row to a new master instead of replacing
    // d_, and needs data on both sides.
    if (!owner_)
        d_ = std::move(d);
    else if (owner_->d_ && d)
        DataObject::link_slave_to_master(owner_->d_, std::move(d), prop_name_.str());
    else
        throw NoDataObject();
}

const DomainObject DomainObject::get_master(const String &relation_name) const
{
    return DomainObject(DataObject::get_master(get_data_object(), relation_name));
}

ManagedList<DomainObject> DomainObject::get_slaves(const String &relation_name) const
{
    const DataObject::Ptr master = get_data_object();
    // The relation object belongs to its master, so the list is given the master's pointer as
    // well.
    return ManagedList<DomainObject>(master->get_slaves(relation_name), master);
}

RelationObject *DomainObject::get_slaves_ro(const String &relation_name) const
{
    return data().get_slaves(relation_name);
}

void DomainObject::link_to_master(const DomainObject &master, const String &relation_name)
{
    DataObject::link_slave_to_master(get_data_object(), master.get_data_object(), relation_name);
}

void DomainObject::link_to_slave(const DomainObject &slave, const String &relation_name)
{
    DataObject::link_master_to_slave(get_data_object(), slave.get_data_object(), relation_name);
}

int DomainObject::cmp(const DomainObject &other) const
{
    const DataObject::Ptr a = get_data_object(false), b = other.get_data_object(false);
    if (a == b)
        return 0;
    // No data sorts before any data: if only `a` is null, the result is -1.
    if (!a || !b)
        return a ? 1 : -1;
    if (a->raw_values() == b->raw_values())
        return 0;
    return a->raw_values() < b->raw_values() ? -1 : 1;
}

ElementTree::ElementPtr DomainObject::xmlize(int depth, const String &name) const
{
    const DataObject::Ptr obj = get_data_object();
    if (!obj->session())
        throw NoSessionBaseGiven();
    return deep_xmlize(*obj->session(), obj, depth, name);
}

} // namespace Zq
