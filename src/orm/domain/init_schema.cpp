// The way of generated metadata from static initialisation into the schema of the process.

#include <orm/domain_object.h>

namespace Zq {

namespace {

struct MetaDataQueue {
    Tables tables;
    Relations relations;
    bool closed = false;
};

MetaDataQueue &queue()
{
    // Being local, the queue is built by the first call, so a registration from any static
    // initialiser finds it ready, whatever order the initialisers run in.
    static MetaDataQueue instance;
    return instance;
}

} // namespace

bool DomainObject::register_table_meta(Table::Ptr table)
{
    if (!queue().closed)
        queue().tables.push_back(std::move(table));
    // False tells the caller that the queue is closed and that the table was dropped.
    return !queue().closed;
}

bool DomainObject::register_relation_meta(Relation::Ptr relation)
{
    if (!queue().closed)
        queue().relations.push_back(std::move(relation));
    return !queue().closed;
}

void DomainObject::save_registered(Schema &schema)
{
    // One exchange both empties the queue and closes it, so a second call finds empty lists and
    // adds nothing to its schema.
    const MetaDataQueue registered = std::exchange(queue(), MetaDataQueue{{}, {}, true});
    for (const Table::Ptr &table : registered.tables)
        schema.add_table(table);
    for (const Relation::Ptr &relation : registered.relations)
        schema.add_relation(relation);
}

Schema &init_schema()
{
    Schema &schema = theSchema();
    DomainObject::save_registered(schema);
    schema.fill_fkeys();
    schema.check_cycles();
    return schema;
}

} // namespace Zq
