#pragma once

#include <orm/data_object.h>
#include <orm/relation_object.h>
#include <orm/session.h>

#include "support/shop/engine_fixture.h"

namespace Zq {

/// A session on the fixture's engine, and short ways to make and reach its objects.
class SessionFixture : public EngineFixture {
protected:
    using Object = DataObject::Ptr;
    using Fields = std::vector<std::pair<String, Value>>;

    using EngineFixture::open;
    void open(const Schema &schema, std::unique_ptr<SqlConnection> conn) override;

    /// Ends the session, if there is one, and begins another with an empty log.
    void new_session();

    /// A new object that belongs to no session.
    Object make(const String &table_name, const Fields &fields = {}) const;
    /// A new object, saved in the session.
    Object add(const String &table_name, const Fields &fields = {});
    /// The session's object for a row, which is a ghost unless it was read before.
    Object lazy(const String &table_name, LongInt id);
    /// The same, loaded.
    Object loaded(const String &table_name, LongInt id);
    ObjectList query(const String &table_name, const Expression &where = Expression());

    static void link(const Object &slave, const String &property, const Object &master);
    /// The slaves that are linked in memory.
    static ObjectList linked_slaves(const Object &master, const String &property);
    /// All slaves, read from the database unless that was done before.
    static ObjectList slaves(const Object &master, const String &property);
    static String id_of(const Object &object) { return object->get("ID").as_string(); }
    static String dump(const Object &object, int level = 0);

    std::unique_ptr<Session> session;
};

void PrintTo(const DataObject::Ptr &object, std::ostream *out);

} // namespace Zq
