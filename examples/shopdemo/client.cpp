/*
 * Describes the client table to the ORM and ties it to the Client class. While static objects are
 * initialised, mdc is given the table and relation lists, and registrator enters a creator for the
 * class in the domain factory under the table's name. The constructors then build on that
 * metadata: new or lazily held clients use tbls[0], and those loaded by id use the table name.
 */
#include "client.h"

#include <orm/domain_factory.h>

#include <boost/make_shared.hpp>

using namespace Zq;

// Has to stay above mdc: static objects in one file are initialised from top to bottom, and
// create_tables_meta() reads these columns.
Client::Columns Client::c;

namespace {

constexpr const char *TABLE = "client_tbl";

Tables tbls;
Relations rels;
DomainMetaDataCreator<Client> mdc(tbls, rels);

struct ClientRegistrator {
    static void register_domain()
    {
        theDomainFactory().register_creator(TABLE, boost::make_shared<DomainCreator<Client>>());
    }
    ClientRegistrator() { register_domain(); }
} registrator;

} // namespace

Client::Columns::Columns()
    : id("id", Value::LONGINT, 0, Column::PK), dt("dt", Value::DATETIME, 0, Column::NULLABLE),
      name("name", Value::STRING, 100, Column::NULLABLE),
      email("email", Value::STRING, 100, Column::NULLABLE),
      budget("budget", Value::DECIMAL, 0, Column::NULLABLE)
{}

void Client::Columns::fill_table(Table &table)
{
    // The sequence must match the index of each Property in the class: id is 0 and budget is 4.
    table << id << dt << name << email << budget;
}

void Client::create_tables_meta(Tables &tables)
{
    auto table = boost::make_shared<Table>(TABLE, "client", "Client");
    table->set_seq_name("client_seq");
    c.fill_table(*table);
    tables.push_back(table);
}

void Client::create_relations_meta(Relations &relations)
{
    // Order is named by a string, so this file does not need its header. The property names must
    // be those of the members, orders here and owner there.
    relations.push_back(boost::make_shared<Relation>(
        Relation::ONE2MANY, "Client", Relation::AttrMap{{"property", "orders"}, {"use-list", "1"}},
        "Order", Relation::AttrMap{{"property", "owner"}, {"key", "client_id"}},
        Relation::Restrict));
}

Client::Client() : DomainObject(*tbls[0]) {}

Client::Client(Session &session, LongInt id) : DomainObject(session, TABLE, id) {}

Client::Client(DomainObject *owner, const String &prop_name)
    : DomainObject(*tbls[0], owner, prop_name)
{}

Client::Client(DataObject::Ptr row) : DomainObject(row) {}

Client::Client(const Client &other) : DomainObject(other) {}

Client &Client::operator=(const Client &other)
{
    DomainObject::operator=(other);
    return *this;
}
