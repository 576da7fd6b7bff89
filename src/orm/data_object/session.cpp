/*
 * Keeps one object in memory for each known key and carries changes to the database in one
 * transaction. Objects enter by save() or save_or_update(), as Ghosts through get_lazy(), or from
 * fetched rows through object_for_row(), and these paths ask the registry's identity map before
 * they add a keyed object. Work holds the shared state; its engine may be null, so calls that
 * cannot do without the database use require_engine(). flush() writes the changes and rolls back
 * on failure, commit() flushes first, and clear() drops both the objects and the open transaction.
 */
#include <orm/session.h>

#include "data_object/flush.h"
#include "data_object/session_work.h"
#include "data_object/tracked_object.h"
#include "schema/sql_name.h"

namespace Zq {

namespace {

/// Whether `key` has the names, the order and the types of the table's own.
bool is_canonical(const Key &key, const Table &table)
{
    const auto &indices = table.pk_indices();
    // With both ends given, std::equal also compares the lengths, so a key with a part too few or
    // too many is not canonical. A null part passes, whatever the type of its column.
    return std::equal(indices.begin(), indices.end(), key.second.begin(), key.second.end(),
                      [&](std::size_t index, const auto &part) {
                          const Column &column = table.column(index);
                          return part.first == column.name() &&
                                 (part.second.is_null() || part.second.get_type() == column.type());
                      });
}

KeyValues key_values(const Key &key)
{
    KeyValues values;
    for (const auto &[name, value] : key.second)
        values.push_back(&value);
    return values;
}

} // namespace

Session::Session(const Schema &schema, EngineSource *engine)
    : schema_(schema), work_(std::make_unique<Work>(*this))
{
    work_->clone_engine(schema_, engine);
}

Session::Session(const Schema &schema, std::unique_ptr<SqlConnection> conn)
    : schema_(schema), work_(std::make_unique<Work>(*this))
{
    work_->own_engine = std::make_unique<Engine>(Engine::READ_WRITE, std::move(conn));
    work_->clone_engine(schema_, work_->own_engine.get());
}

Session::Session(const Schema &schema, const String &url)
    : Session(schema, std::make_unique<SqlConnection>(url))
{}

Session::Session(const Schema &schema, const String &driver_name, const String &dialect_name,
                 void *raw_connection)
    : Session(schema, std::make_unique<SqlConnection>(driver_name, dialect_name, raw_connection))
{}

Session::~Session()
{
    try {
        clear();
    } catch (...) {
        // The connection has logged the failure and marked itself bad; it commits nothing.
    }
    // Outside the try block, so that it also runs after a failed clear(). The members of Work are
    // destroyed in reverse order, the engine before the reader, so the cursors are closed while
    // the engine still exists.
    work_->reader.close_cursors();
}

void Session::Work::clone_engine(const Schema &schema, EngineSource *source)
{
    if (source) {
        engine = source->clone();
        // Every read and write of the session names the tables and columns of the schema.
        check_name_lengths(schema, *engine->get_dialect());
        if (ILogger *engine_logger = engine->logger())
            logger = engine_logger->new_logger("orm");
    }
    // Made even without an engine, with a null connection to watch, so that clear() can call
    // forget() unconditionally.
    transaction = std::make_unique<TransactionLog>(registry, engine ? engine->get_conn() : nullptr);
}

EngineCloned &Session::Work::require_engine() const
{
    if (!engine)
        throw ORMError("Session has no engine");
    return *engine;
}

EngineBase *Session::engine() const
{
    return work_->engine.get();
}

void Session::set_logger(ILogger::Ptr logger)
{
    EngineCloned &engine = work_->require_engine();
    ILogger::Ptr child = logger ? logger->new_logger("orm") : nullptr;
    engine.set_echo(logger != nullptr);
    engine.set_logger(logger.get());
    work_->logger = std::move(child);
    // The engine is given only a bare pointer, so the session owns the logger. The previous one is
    // released here, after the engine has been given its successor.
    work_->parent_logger = std::move(logger);
}

void Session::debug(const String &message)
{
    if (work_->logger)
        work_->logger->debug(message);
}

void Session::create_schema(bool ignore_errors)
{
    work_->require_engine().create_schema(schema_, ignore_errors);
}

void Session::drop_schema(bool ignore_errors)
{
    work_->require_engine().drop_schema(schema_, ignore_errors);
}

void Session::save(DataObject::Ptr obj)
{
    ZQ_ASSERT(obj);
    tracked(obj)->check_may_join(this);
    ObjectRegistry &registry = work_->registry;
    const bool keyed = obj->assigned_key();
    // Thrown before anything is registered, so the session stays as it was. An object without an
    // assigned key skips both this check and key_changed() below.
    if (keyed && registry.identity_map().find_like(*obj))
        throw DataObjectAlreadyInSession(obj->key());
    registry.add(*obj);
    if (keyed)
        registry.key_changed(*obj);
}

// Callers must go on with the returned object: if another one with the same key is registered, it
// takes over the values and status of `obj`, and `obj` itself does not join the session.
DataObject::Ptr Session::save_or_update(DataObject::Ptr obj)
{
    ZQ_ASSERT(obj);
    tracked(obj)->check_may_join(this);
    DataObject::Ptr existing =
        obj->assigned_key() ? work_->registry.identity_map().find_like(*obj) : nullptr;
    if (!existing) {
        save(obj);
        return obj;
    }
    if (existing == obj)
        return obj;

    ZQ_ASSERT(existing->size() == obj->size());
    TrackedObject &registered = *tracked(existing);
    for (std::size_t i = 0; i < obj->size(); ++i) {
        if (existing->table().column(i).is_pk())
            continue;
        registered.values_[i] = obj->raw_values()[i];
        // A link whose foreign key no longer matches the copied column must go. A Ghost's columns
        // have not been loaded, so a difference from them says nothing about the links.
        if (obj->status() != DataObject::Ghost)
            registered.unlink_where_column_differs(i);
    }
    registered.fkeys_as_stored_ = false;
    registered.set_status(obj->status());
    return existing;
}

void Session::detach(DataObject::Ptr obj)
{
    ZQ_ASSERT(obj);
    if (obj->session() == this)
        obj->forget_session();
}

DataObject::Ptr Session::get_lazy(const Key &key)
{
    return work_->get_lazy(schema_.table(key.first), key);
}

DataObject::Ptr Session::Work::get_lazy(const Table &table, const Key &key)
{
    // A canonical key can be looked up as it is, with no object made on a hit. Otherwise a Ghost
    // converts it first: for a LONGINT column, a part holding the string 7 is not canonical, and
    // only after set() can it match an object registered under the number 7.
    if (is_canonical(key, table))
        return get_lazy(table, key_values(key));

    DataObject::Ptr ghost = DataObject::create_new(table, DataObject::Ghost);
    for (const auto &[name, value] : key.second)
        ghost->set(name, value);
    // Only now does the key have the types and the order by which its row is known.
    if (DataObject *known = registry.identity_map().find_like(*ghost))
        return known;
    return register_ghost(table, std::move(ghost));
}

DataObject::Ptr Session::Work::get_lazy(const Table &table, LongInt id)
{
    table.get_surrogate_pk(); // raises TableHasNoSurrogatePK for a table that has none
    if (table.column(table.pk_indices().front()).type() != Value::LONGINT)
        return get_lazy(table, table.mk_key(id));
    const Value value(id);
    return get_lazy(table, KeyValues{&value});
}

DataObject::Ptr Session::Work::get_lazy(const Table &table, const KeyValues &key)
{
    if (DataObject *known = registry.identity_map().find(table, key))
        return known;
    DataObject::Ptr ghost = DataObject::create_new(table, DataObject::Ghost);
    // `key` must have one part for each key column, in the order of pk_indices(), since the
    // iterator is not checked. With indices 0 and 2, the first part goes to column 0 and the
    // second to column 2.
    auto part = key.begin();
    for (std::size_t index : table.pk_indices())
        ghost->set(static_cast<int>(index), **part++);
    return register_ghost(table, std::move(ghost));
}

DataObject::Ptr Session::Work::register_ghost(const Table &table, DataObject::Ptr ghost)
{
    registry.add(*ghost);
    if (!table.pk_indices().empty())
        registry.identity_map().insert(*ghost);
    return ghost;
}

DataObject &Session::Work::object_for_row(const Table &table, ResultRow &row, unsigned pos,
                                          Refresh refresh)
{
    ZQ_ASSERT(pos + table.size() <= row.size());
    KeyValues key;
    for (std::size_t index : table.pk_indices()) {
        // Key columns are counted from `pos`: with `pos` 3 and key index 1, the cell is row[4].
        // Its type is fixed in place before the identity map is asked.
        Value &cell = row[pos + index].second;
        cell.fix_type(table.column(index).type());
        key.push_back(&cell);
    }
    const bool keyed = is_assigned(key);
    if (DataObject *known = keyed ? registry.identity_map().find(table, key) : nullptr) {
        const DataObject::Status status = known->status();
        const bool unchanged = status == DataObject::Sync || status == DataObject::Deleted;
        // A Ghost is always filled. A Sync or Deleted object is refilled only on
        // Refresh::Unchanged, and one that is New, Dirty or ToBeDeleted keeps its values, so a
        // query does not overwrite unsaved changes.
        if (status == DataObject::Ghost || (refresh == Refresh::Unchanged && unchanged))
            known->fill_from_row(row, pos);
        return *known;
    }

    const DataObject::Ptr obj = DataObject::create_new(table, DataObject::Sync);
    obj->fill_from_row(row, pos);
    registry.add(*obj);
    if (keyed)
        registry.identity_map().insert(*obj);
    return *obj;
}

DataObjectResultSet Session::load_collection(const Expression &from, const Expression &where,
                                             const Expression &order_by, bool for_update)
{
    std::vector<String> table_names;
    find_all_tables(from, table_names);
    return load_collection(table_names, make_select(schema_, from, where, order_by, for_update));
}

DataObjectResultSet Session::load_collection(const std::vector<String> &table_names,
                                             const SelectExpr &select)
{
    return DataObjectResultSet(work_->require_engine().select_iter(select), *this, table_names);
}

void Session::load_collection(ObjectList &out, const Expression &from, const Expression &where,
                              const Expression &order_by, bool for_update)
{
    DataObjectResultSet rows = load_collection(from, where, order_by, for_update);
    // Appends to `out` without emptying it, and takes only the first object of each row, also when
    // `from` joins several tables.
    for (ObjectList row; rows.fetch(row); row.clear())
        out.push_back(std::move(row.at(0)));
}

void Session::flush()
{
    work_->require_engine();
    debug("flush started");
    try {
        Flush(*this).run();
    } catch (...) {
        debug("flush finished with an ERROR");
        work_->abandon_transaction();
        throw;
    }
    debug("flush finished OK");
}

// A failed COMMIT has been rolled back by the connection.
void Session::commit()
{
    flush();
    work_->require_engine().commit();
}

/// The statements that a failed flush has sent may stay in the transaction (SQLite, MariaDB and
/// psqlODBC undo only the statement that failed), and the flush is to be sent whole once more.
void Session::Work::abandon_transaction() noexcept
{
    try {
        require_engine().rollback();
    } catch (...) {
        // The error that ended the flush is the one to report.
    }
}

// The connection tells the log of every session that shares it, also when the ROLLBACK fails.
void Session::rollback()
{
    work_->require_engine().rollback();
}

void Session::clear()
{
    // Emptied before the rollback, which reaches the log through rolled_back(). With its entries
    // still there, an object whose row a flush had deleted could be added to the registry just
    // cleared.
    work_->transaction->forget();
    work_->registry.clear();
    if (!work_->engine)
        return;
    try {
        work_->engine->rollback();
    } catch (const ConnectionLost &) {
        // The server has rolled back with the connection, which is marked bad and lent no more.
    }
}

} // namespace Zq
