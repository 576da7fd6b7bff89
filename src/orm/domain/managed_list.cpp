/*
 * Presents the slaves of one master as a list, with positions that step through it. A list reaches
 * its relation object either through an owner and a property name, looked up on each call, or
 * through a pointer it was given. Positions and additions go through loaded(), which has an
 * incomplete relation object load its slaves first.
 */
#include <orm/managed_list.h>

namespace Zq {

namespace {

bool is_complete(const RelationObject &ro)
{
    // The database has no slaves of a master that it does not have.
    return ro.status() == RelationObject::Sync || ro.master_object()->status() == DataObject::New;
}

} // namespace

// The successor is noted now, while the slave is still in the list, so that advance() can go on
// after the slave has been removed.
SlavePosition::SlavePosition(RelationObject &list, DataObject *slave)
    : list_(&list), slave_(slave), successor_(slave ? list.next_slave(*slave) : nullptr)
{}

const DataObject::Ptr &SlavePosition::slave() const
{
    if (!slave_)
        throw InvalidIterator();
    return slave_;
}

void SlavePosition::advance()
{
    const DataObject &current = *slave();
    // With A, B, C and a position at B: if B has been removed, the step goes to the remembered C;
    // if C has gone too, it throws. A null successor gives the end position, whose slave() throws.
    DataObject *next = list_->contains(&current) ? list_->next_slave(current) : successor_.get();
    if (next && !list_->contains(next))
        throw InvalidIterator();
    *this = SlavePosition(*list_, next);
}

ManagedListBase::ManagedListBase(DomainObject *owner, const String &prop_name)
    : owner_(owner), prop_name_(prop_name)
{
    ZQ_ASSERT(owner_);
}

ManagedListBase::ManagedListBase(RelationObject *ro, DataObject::Ptr master)
    : ro_(ro), master_(std::move(master))
{
    ZQ_ASSERT(ro_);
    ZQ_ASSERT(ro_->master_object() == shptr_get(master_));
}

// The copy is bound to the relation object and master that the other list has at this moment, not
// to its owner and property name.
ManagedListBase::ManagedListBase(const ManagedListBase &other)
    : ro_(other.relation_object()), master_(other.master())
{}

RelationObject *ManagedListBase::relation_object(bool check) const
{
    RelationObject *ro = owner_ ? owner_->get_slaves_ro(prop_name_) : ro_.get();
    if (check && !ro)
        throw NoDataObject();
    return ro;
}

DataObject::Ptr ManagedListBase::master() const
{
    return owner_ ? owner_->get_data_object() : master_;
}

unsigned ManagedListBase::size() const
{
    RelationObject &ro = *relation_object();
    // Taking the size does not go through loaded(): an incomplete list gets its number from
    // count_slaves().
    return is_complete(ro) ? static_cast<unsigned>(ro.size()) : ro.count_slaves();
}

RelationObject &ManagedListBase::loaded() const
{
    RelationObject &ro = *relation_object();
    if (!is_complete(ro))
        ro.lazy_load_slaves();
    return ro;
}

SlavePosition ManagedListBase::first_position() const
{
    RelationObject &ro = loaded();
    return SlavePosition(ro, ro.first_slave());
}

SlavePosition ManagedListBase::position_of(const DomainObject &obj) const
{
    const DataObject::Ptr slave = obj.get_data_object();
    RelationObject &ro = loaded();
    // An object outside the list yields the end position.
    return SlavePosition(ro, ro.contains(slave.get()) ? slave.get() : nullptr);
}

SlavePosition ManagedListBase::add(const DomainObject &obj)
{
    const DataObject::Ptr slave = obj.get_data_object();
    const RelationObject &ro = loaded();
    const DataObject::Ptr owner = master();
    // A slave already in the list is not linked again, and the result is then its existing
    // position.
    if (!ro.contains(slave.get()))
        DataObject::link(owner.get(), slave, ro.relation_info());
    return SlavePosition(*owner->get_slaves(ro.relation_info()), slave.get());
}

SlavePosition ManagedListBase::add_alone(const DomainObject &obj)
{
    const DataObject::Ptr slave = obj.get_data_object();
    const Relation &relation = loaded().relation_info();
    const DataObject::Ptr owner = master();
    DataObject::link_alone(owner.get(), slave, relation);
    return SlavePosition(*owner->get_slaves(relation), slave.get());
}

} // namespace Zq
