#pragma once

#include <orm/data_object.h>
#include <orm/engine.h>
#include <orm/filters.h>
#include <orm/relation_object.h>
#include <orm/select_expr.h>
#include <util/logging.h>
#include <util/result_set.h>

#include <memory>
#include <vector>

namespace Zq {

/// The rows of a query as objects of a session: one object per table in each row.
/// It must not outlive the session.
class ZQORM_API DataObjectResultSet : public ResultSetBase<ObjectList> {
public:
    /// The rows of `rs` hold all columns of the named tables, in order.
    /// @throws TableNotFoundInMetaData
    DataObjectResultSet(const SqlResultSet &rs, Session &session,
                        const std::vector<String> &table_names);
    /// Takes over the cursor, as the copy of a SqlResultSet does.
    /// @throws AssertError once `obj` has fetched a row.
    DataObjectResultSet(const DataObjectResultSet &obj);
    DataObjectResultSet(DataObjectResultSet &&) = default;

private:
    friend class Session;

    bool fetch(ObjectList &row) override;

    bool started_ = false;
    std::vector<const Table *> tables_;
    std::vector<int> cell_types_; ///< The Value type of each column of the tables, in order.
    SqlResultSet rs_;
    ResultRow cells_;
    Session &session_;
};

/// A unit of work: it keeps one object for each row that it has seen, and writes their changes.
///
/// A session belongs to one thread and must be destroyed before its engine and its schema.
/// Without an engine it can hold objects, and whatever needs a database raises ORMError.
/// With one, each constructor raises BadName if a name of the schema is longer than the engine's
/// database keeps (SqlDialect::max_name_length()), before anything is sent.
class ZQORM_API Session : private NonCopyable {
public:
    /// Works on a clone of `engine`.
    explicit Session(const Schema &schema, EngineSource *engine = nullptr);
    /// Works on a connection of its own.
    Session(const Schema &schema, const String &url);
    /// Works on a native handle, which stays the caller's to close.
    Session(const Schema &schema, const String &driver_name, const String &dialect_name,
            void *raw_connection);
    /// Like clear(), but raises nothing.
    ~Session();

    const Schema &schema() const { return schema_; }
    /// Null if there is none.
    EngineBase *engine() const;

    /// Logs the session's work to the child "orm" of `logger`, and its SQL to the child "sql".
    void set_logger(ILogger::Ptr logger);
    void debug(const String &message);

    void create_schema(bool ignore_errors = false);
    void drop_schema(bool ignore_errors = false);

    /// Registers the object and keeps it alive. Its masters and slaves are not saved with it.
    /// @throws DataObjectAlreadyInSession if its key is registered, even by the object itself.
    /// @throws AssertError if it belongs to another session.
    void save(DataObject::Ptr obj);
    /// Like save(), but an object already registered under that key takes the values and the
    /// status of `obj` instead. Returns the registered one.
    DataObject::Ptr save_or_update(DataObject::Ptr obj);
    /// Lets an object of this session go, pending changes and all.
    void detach(DataObject::Ptr obj);

    /// The registered object with that key, or else a new Ghost. Sends no SQL.
    /// @throws TableNotFoundInMetaData, and the errors of DataObject::set().
    DataObject::Ptr get_lazy(const Key &key);

    // Queries do not flush. A row refreshes its registered object, unless that has pending changes.

    /// Selects every column of the tables in `from`, which may be a list or a join of plain names.
    DataObjectResultSet load_collection(const Expression &from,
                                        const Expression &where = Expression(),
                                        const Expression &order_by = Expression(),
                                        bool for_update = false);
    /// `select` must give all columns of the named tables, in order.
    DataObjectResultSet load_collection(const std::vector<String> &table_names,
                                        const SelectExpr &select);
    /// Appends the object of the first table of every row to `out`.
    void load_collection(ObjectList &out, const Expression &from,
                         const Expression &where = Expression(),
                         const Expression &order_by = Expression(), bool for_update = false);

    /// Inserts masters before slaves, updates, and deletes slaves before masters. Afterwards the
    /// written objects are Ghosts, and the deleted ones have left the session, until the
    /// transaction ends.
    ///
    /// If it fails, it rolls back as rollback() does, since some of its statements may have run,
    /// and raises: everything that the transaction wrote is pending again.
    /// @throws NullPK if a row that is to be changed has a null key.
    /// @throws NoDataFound if a row that is to be updated is not there.
    void flush();
    /// Flushes and commits. If either fails, it rolls back as rollback() does, and raises.
    void commit();
    /// Rolls the transaction back, and makes the objects that its flushes wrote pending again, as
    /// they were before: inserted ones New without the keys that the database gave them, updated
    /// ones Dirty, and deleted ones ToBeDeleted and back in the session. Values that the program
    /// wrote stay. A New object that has the key of a deleted one takes over its row and is Dirty.
    ///
    /// Sessions on one connection share its transaction: a commit or a rollback through any of
    /// them, or through the engine, ends it for the objects of all.
    void rollback();
    /// Lets every object go, and rolls back. On a connection that is lost, which has nothing left
    /// to roll back, it succeeds all the same.
    void clear();

    /// The session's own state: its objects, its reads, its transaction and its engine. Only the
    /// library sees into it.
    class Work;
    Work &work() const { return *work_; }

private:
    Session(const Schema &schema, std::unique_ptr<SqlConnection> conn);

    const Schema &schema_;
    std::unique_ptr<Work> work_;
};

} // namespace Zq
