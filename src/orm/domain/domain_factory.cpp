/*
 * Maps names to creators and makes domain objects by name. Registrations wait in a shared queue
 * until the first create_object() moves them into that factory's map; later ones go straight into
 * the map. One mutex guards the queue and the maps.
 */
#include <orm/domain_factory.h>

#include "holder_order.h"

#include <util/singleton.h>

#include <mutex>
#include <vector>

namespace Zq {

namespace {

/// What all factories share. The mutex also guards their maps, which leaves them copyable.
struct Registrations {
    std::mutex mutex;
    std::vector<std::pair<String, CreatorPtr>> queue;
    bool processed = false;
};

// Both objects have the same priority, so they are constructed in the order written here and
// destroyed in reverse.
[[gnu::init_priority(InitOrder::domain_factory_holder)]] Registrations registrations;
[[gnu::init_priority(InitOrder::domain_factory_holder)]] SingletonHolder<DomainFactory> holder;

} // namespace

ICreator::~ICreator() = default;

void DomainFactory::register_creator(const String &name, CreatorPtr creator)
{
    ZQ_ASSERT(creator);
    const std::lock_guard lock(registrations.mutex);
    if (!add_pending_reg(name, creator))
        do_register_creator(name, std::move(creator));
}

IntrusivePtr<DomainObject> DomainFactory::create_object(Session &session, const String &name,
                                                        LongInt id)
{
    CreatorPtr creator;
    {
        const std::lock_guard lock(registrations.mutex);
        process_pending();
        const auto found = creators_.find(name);
        if (found == creators_.end())
            throw NoCreator(name);
        creator = found->second;
    }
    // The creator runs after the lock is released, since the mutex is not recursive and create()
    // may come back to the factory.
    return creator->create(session, id);
}

bool DomainFactory::add_pending_reg(const String &name, const CreatorPtr &creator)
{
    if (registrations.processed)
        return false;
    registrations.queue.emplace_back(name, creator);
    return true;
}

void DomainFactory::process_pending()
{
    if (registrations.processed)
        return;
    registrations.processed = true;
    for (auto &[name, creator] : std::exchange(registrations.queue, {}))
        do_register_creator(name, std::move(creator));
}

void DomainFactory::do_register_creator(const String &name, CreatorPtr creator)
{
    // The first creator registered for a name stays; a later one is dropped without an error.
    creators_.try_emplace(name, std::move(creator));
}

DomainFactory &theDomainFactory()
{
    return *holder.instance();
}

} // namespace Zq
