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

[[gnu::init_priority(InitOrder::domain_factory_holder)]] Registrations registrations;
[[gnu::init_priority(InitOrder::domain_factory_holder)]] SingletonHolder<DomainFactory> holder;

} // namespace

ICreator::~ICreator() = default;

void DomainFactory::register_creator(const String &name, CreatorPtr creator)
{
    ZQ_ASSERT(creator);
    const std::lock_guard lock(registrations.mutex);
    if (registrations.processed)
        creators_.try_emplace(name, std::move(creator));
    else
        registrations.queue.emplace_back(name, std::move(creator));
}

IntrusivePtr<DomainObject> DomainFactory::create_object(Session &session, const String &name,
                                                        LongInt id)
{
    return find_creator(name)->create(session, id);
}

CreatorPtr DomainFactory::find_creator(const String &name)
{
    const std::lock_guard lock(registrations.mutex);
    registrations.processed = true;
    for (auto &[table, creator] : std::exchange(registrations.queue, {}))
        creators_.try_emplace(table, std::move(creator));

    const auto found = creators_.find(name);
    if (found == creators_.end())
        throw NoCreator(name);
    return found->second;
}

DomainFactory &theDomainFactory()
{
    return *holder.instance();
}

} // namespace Zq
