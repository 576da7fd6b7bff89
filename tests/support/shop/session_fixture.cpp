/*
 * Adds a session to the engine fixture and wraps the usual steps of creating, loading, linking and
 * listing objects. Opening a database replaces the engine and then the session, which keeps a
 * plain pointer to that engine. Most helpers look up the table by name in the current schema and
 * then work through the current session; those for links and dumps need only the objects
 * themselves.
 */
#include "support/shop/session_fixture.h"

#include <sstream>

namespace Zq {

void SessionFixture::open(const Schema &schema, std::unique_ptr<SqlConnection> conn)
{
    // The session must go before the base class replaces the engine it points to.
    session.reset();
    // The qualified name calls the base version directly; a virtual call would come back here
    // without end.
    EngineFixture::open(schema, std::move(conn));
    new_session();
}

void SessionFixture::new_session()
{
    // Without this reset, the new session would be constructed while the old one still exists.
    session.reset();
    session = std::make_unique<Session>(schema(), engine.get());
    log.clear();
}

DataObject::Ptr SessionFixture::make(const String &table_name, const Fields &fields) const
{
    Object object = DataObject::create_new(table(table_name), DataObject::New);
    for (const auto &[name, value] : fields)
        object->set(name, value);
    return object;
}

DataObject::Ptr SessionFixture::add(const String &table_name, const Fields &fields)
{
    Object object = make(table_name, fields);
    session->save(object);
    return object;
}

DataObject::Ptr SessionFixture::lazy(const String &table_name, LongInt id)
{
    return session->get_lazy(table(table_name).mk_key(id));
}

DataObject::Ptr SessionFixture::loaded(const String &table_name, LongInt id)
{
    Object object = lazy(table_name, id);
    // lazy() may return a ghost; begin() is what makes it load its row.
    object->begin();
    return object;
}

ObjectList SessionFixture::query(const String &table_name, const Expression &where)
{
    ObjectList objects;
    // Ordering by the first column of the table gives tests a predictable sequence.
    const Expression first_column(table(table_name).column(0).name());
    session->load_collection(objects, Expression(table_name), where, first_column);
    return objects;
}

void SessionFixture::link(const Object &slave, const String &property, const Object &master)
{
    DataObject::link_slave_to_master(slave, master, property);
}

ObjectList SessionFixture::linked_slaves(const Object &master, const String &property)
{
    // Loads nothing and returns a copy, so later changes to the relation do not alter the result.
    const auto &list = master->get_slaves(property)->slave_objects();
    return ObjectList(list.begin(), list.end());
}

ObjectList SessionFixture::slaves(const Object &master, const String &property)
{
    // Loading comes first; the list is then taken from memory as in linked_slaves().
    master->get_slaves(property)->lazy_load_slaves();
    return linked_slaves(master, property);
}

String SessionFixture::dump(const Object &object, int level)
{
    std::ostringstream out;
    object->dump_tree(out, level);
    return out.str();
}

// GoogleTest calls this overload when it prints an object in a failure message. A null pointer is
// printed as words instead of being dereferenced.
void PrintTo(const DataObject::Ptr &object, std::ostream *out)
{
    *out << (object ? object->key_str() : "no object");
}

} // namespace Zq
