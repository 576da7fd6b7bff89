#pragma once

#include <orm/domain_object.h>

#include <boost/shared_ptr.hpp>

#include <map>

namespace Zq {

/// Makes the objects of one generated class. The factory keeps a creator for the life of the
/// process and calls create() outside its lock, from the thread of the session that it is given:
/// threads that each have their own sessions may call one creator at once, so an implementation
/// must be safe for that. DomainCreator holds nothing and is.
class ZQORM_API ICreator {
public:
    /// An object on the session's row with that surrogate key.
    virtual IntrusivePtr<DomainObject> create(Session &session, LongInt id) = 0;
    virtual ~ICreator();
};

using CreatorPtr = boost::shared_ptr<ICreator>;

/// The creator of a generated class T. Each generated class registers one before main() begins.
template <class T>
class DomainCreator : public ICreator {
public:
    IntrusivePtr<DomainObject> create(Session &session, LongInt id) override
    {
        return IntrusivePtr<DomainObject>(new T(session, id));
    }
};

/// Makes an object of the right generated class for a table name. Both calls are safe from any
/// thread. Registrations wait in one queue for the first create_object() of the process, and go to
/// the factory that gets that call.
class ZQORM_API DomainFactory {
public:
    /// The first creator registered for a name stays.
    void register_creator(const String &name, CreatorPtr creator);
    /// @throws NoCreator
    IntrusivePtr<DomainObject> create_object(Session &session, const String &name, LongInt id);

private:
    // The caller of each of these holds the lock of the registrations.

    /// Queues the pair until the first create_object() of the process; false once that has come.
    static bool add_pending_reg(const String &name, const CreatorPtr &creator);
    /// Moves the queue into this factory's map, in the order of registration, once.
    void process_pending();
    void do_register_creator(const String &name, CreatorPtr creator);

    std::map<String, CreatorPtr> creators_;
};

/// The factory of the process, which generated classes register with.
ZQORM_API DomainFactory &theDomainFactory();

} // namespace Zq
