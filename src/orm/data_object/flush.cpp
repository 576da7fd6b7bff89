/*
 * Writes a session's pending objects to the database: inserts first, then updates, then deletes.
 * Each phase groups its objects into Batches, whose map order is the order of the statements, with
 * shallow depths inserted first and deleted last. Keys pass from inserted masters to their slaves
 * through changes_, so a later batch finds its foreign keys filled in. conclude() has to run last,
 * because it hands changes_ to the transaction and empties the pending list that the other phases
 * read.
 */
#include "data_object/flush.h"

#include "data_object/delete_order.h"
#include "data_object/object_registry.h"
#include "data_object/session_work.h"
#include "data_object/tracked_object.h"
#include "data_object/transaction_log.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace Zq {

namespace {

// Borrows the objects' own values instead of copying them, so the objects must outlive the
// statement.
RowPointers rows_of(const std::vector<DataObject *> &objects)
{
    RowPointers rows;
    rows.reserve(objects.size());
    for (const DataObject *obj : objects)
        rows.push_back(&obj->raw_values());
    return rows;
}

bool has_null_key(const DataObject &obj)
{
    // A table without a primary key has no key that could be null, so its objects pass.
    return !obj.table().pk_indices().empty() && !obj.assigned_key();
}

bool has_only_nulls(const DataObject &obj)
{
    const Values &values = obj.raw_values();
    return std::all_of(values.begin(), values.end(), std::mem_fn(&Value::is_null));
}

/// The first bytes in which the key texts of one table can differ, as a number of the same order.
std::uint64_t key_text_prefix(const DataObject &obj)
{
    const auto &indices = obj.table().pk_indices();
    char digits[24];
    String spelt;
    std::string_view text;
    if (!indices.empty()) {
        const Value &first = obj.raw_values()[indices.front()];
        // The SQL text of an integer is its digits, which need no string of their own.
        if (first.get_type() == Value::INTEGER || first.get_type() == Value::LONGINT) {
            const char *end = std::to_chars(digits, std::end(digits), first.as_longint()).ptr;
            text = {digits, static_cast<std::size_t>(end - digits)};
        } else {
            // spelt owns the characters that text only views.
            text = spelt = first.sql_str();
        }
    }
    // A comma marks the end of a text shorter than eight bytes and sorts below the digits: 12
    // becomes "12," and comes before 123. Only the first key column counts here. Without a primary
    // key all prefixes are equal.
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < sizeof prefix; ++i) {
        const char c = i < text.size() ? text[i] : i == text.size() ? ',' : '\0';
        // The cast keeps a byte above 127 from being sign-extended over the bytes already
        // collected.
        prefix = prefix << 8 | static_cast<unsigned char>(c);
    }
    return prefix;
}

} // namespace

Flush::Flush(Session &session) : session_(session), engine_(session.work().require_engine()) {}

void Flush::run()
{
    flush_new();
    flush_update();
    flush_delete();
    conclude();
}

Flush::Objects Flush::pending(DataObject::Status status) const
{
    Objects objects;
    for (DataObject *obj : session_.work().registry.pending())
        if (obj->status() == status)
            objects.push_back(obj);
    return objects;
}

void Flush::flush_new()
{
    const Objects objects = pending(DataObject::New);
    // A new object usually takes a key, and its foreign key from a master inserted with it.
    changes_.reserve_more(2 * objects.size());
    // The batches are keyed by depth, so the depths must be settled before any object is placed.
    restart_depths(objects);
    Batches batches;
    for (DataObject *obj : objects)
        batches[{obj->depth(), obj->table().name()}].push_back(obj);

    for (auto &[place, batch] : batches) {
        const Table &table = session_.schema().table(place.second);
        // The batch follows the order of the pending list until this puts it in order of creation.
        sort_by_creation(batch);
        Objects keyed, unkeyed;
        // The keys are copied only now, since masters in earlier batches may have received theirs
        // just before. The split comes after the copy because that can complete an object's own
        // key.
        for (DataObject *obj : batch) {
            // A foreign key may be part of the object's own key.
            changes_.copy_keys_from_masters(*obj);
            (obj->assigned_key() ? keyed : unkeyed).push_back(obj);
        }
        if (!keyed.empty())
            insert_keyed(table, keyed);
        if (!unkeyed.empty())
            insert_unkeyed(table, unkeyed);
    }
}

/// An insert has to wait only for the masters that are inserted by the same flush.
void Flush::restart_depths(const Objects &objects)
{
    // Called for its effect: it settles all masters above, so that the last loop cannot clear the
    // flag of an object that still stands below an outdated saved master.
    for (const DataObject *obj : objects)
        obj->depth();
    for (DataObject *obj : objects) {
        // settle_depth() only raises a depth, so it has to start from 0. A new object of depth 3
        // whose masters are all saved ends at 0, and a new slave of it at 1.
        tracked(obj)->depth_ = 0;
        tracked(obj)->depth_outdated_ = true;
    }
    // Settling one object also settles the new masters above it, so some are done before their
    // turn.
    for (const DataObject *obj : objects)
        if (const TrackedObject &books = tracked(*obj); books.depth_outdated_)
            books.settle_depth(TrackedObject::Masters::Unsaved);
}

void Flush::insert_keyed(const Table &table, const Objects &objects)
{
    engine_.insert(table, rows_of(objects));
    for (const DataObject *obj : objects)
        changes_.copy_key_to_slaves(*obj);
}

void Flush::insert_unkeyed(const Table &table, const Objects &objects)
{
    // There are three cases. With sequences and a named one, the keys are drawn before the insert.
    // Without sequences, but with autoinc or a sequence name, the insert returns the ids.
    // Otherwise no id is fetched, and id_column stays an unused 0.
    const bool has_sequences = engine_.get_dialect()->has_sequences();
    const bool names_sequence = !table.seq_name().empty();
    const bool use_seq = has_sequences && names_sequence;
    const bool fetch_ids = !has_sequences && (table.autoinc() || names_sequence);
    const int id_column =
        use_seq || fetch_ids ? static_cast<int>(table.idx_by_name(table.get_surrogate_pk())) : 0;

    if (use_seq) {
        const std::vector<LongInt> keys = engine_.get_next_values(table.seq_name(), objects.size());
        // Written before the insert, so that the rows passed to the engine already hold their
        // keys.
        for (std::size_t i = 0; i < objects.size(); ++i)
            changes_.write(*objects[i], id_column, keys[i]);
    }
    const std::vector<LongInt> ids = engine_.insert(table, rows_of(objects), fetch_ids);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // ids[i] belongs to objects[i]. It must be written before the key is copied to the slaves.
        if (fetch_ids)
            changes_.write(*objects[i], id_column, ids[i]);
        changes_.copy_key_to_slaves(*objects[i]);
    }
}

void Flush::flush_update()
{
    Batches batches;
    for (DataObject *obj : pending(DataObject::Dirty)) {
        // A master inserted by flush_new() may have its key only since then. The null check
        // follows because the copy can change the object's own key.
        changes_.copy_keys_from_masters(*obj);
        if (has_null_key(*obj))
            throw NullPK(obj->table().name());
        // Updates all have rank 0, so only the table name orders the batches.
        batches[{0, obj->table().name()}].push_back(obj);
    }
    for (auto &[place, batch] : batches) {
        sort_by_key_text(batch);
        engine_.update(session_.schema().table(place.second), rows_of(batch));
    }
}

void Flush::flush_delete()
{
    const Objects doomed = pending(DataObject::ToBeDeleted);
    if (doomed.empty())
        return;
    const DeleteOrder order(session_, doomed);
    Batches batches;
    for (DataObject *obj : doomed) {
        // Depths are negated because the map runs upwards: depth 2 is stored as -2 and comes
        // before 0.
        if (!has_null_key(*obj))
            batches[{-order.depth_of(*obj), obj->table().name()}].push_back(obj);
        // The master of a null foreign key and the empty side of an outer join have no row.
        else if (!tracked(obj)->mapped_ && !has_only_nulls(*obj))
            throw NullPK(obj->table().name());
    }

    auto batch = batches.begin();
    // The first batch is the deepest, and batch only moves forward as depth falls. With batches at
    // -2 and 0, the pass for depth 1 logs its line and deletes nothing. With no batches the loop
    // starts at -1 and does not run.
    for (int depth = batches.empty() ? -1 : -batch->first.first; depth >= 0; --depth) {
        session_.debug("flush_delete: depth: " + std::to_string(depth));
        for (; batch != batches.end() && batch->first.first == -depth; ++batch) {
            session_.debug("flush_delete: table: " + String(batch->first.second));
            delete_rows(session_.schema().table(batch->first.second), batch->second);
        }
    }
}

void Flush::delete_rows(const Table &table, Objects &objects)
{
    sort_by_key_text(objects);
    std::vector<Key> keys(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        objects[i]->table().mk_key(objects[i]->raw_values(), keys[i]);
    engine_.delete_from(table, keys);
}

/// Every statement has run, and nothing here can fail once the transaction has room for it.
void Flush::conclude()
{
    ObjectRegistry &registry = session_.work().registry;
    TransactionLog &transaction = *session_.work().transaction;
    // Room is made before the hand-over: if this throws, changes_ still belongs to the flush,
    // whose destruction takes the keys back.
    transaction.reserve(registry.pending().size(), changes_);
    transaction.take_over(changes_);
    // The loop ends only because each pass takes its object off the pending list, through remove()
    // or set_status().
    while (!registry.pending().empty()) {
        TrackedObject &obj = tracked(*registry.pending().back());
        transaction.note(obj);
        if (obj.is_deleted()) {
            obj.status_ = DataObject::Deleted;
            registry.remove(obj);
        } else {
            // The row now holds the same foreign keys as the object, so a later DeleteOrder need
            // not read it.
            obj.fkeys_as_stored_ = true;
            obj.set_status(DataObject::Ghost);
        }
    }
}

void Flush::sort_by_creation(Objects &objects)
{
    const auto earlier = [](const DataObject *a, const DataObject *b) {
        return tracked(a)->serial_ < tracked(b)->serial_;
    };
    if (!std::is_sorted(objects.begin(), objects.end(), earlier))
        std::sort(objects.begin(), objects.end(), earlier);
}

/// The objects are of one table. Their whole key texts are made only where the prefixes tie.
void Flush::sort_by_key_text(Objects &objects)
{
    using Entry = std::pair<std::uint64_t, DataObject *>;
    // Each prefix is computed once, and most comparisons are then between two integers. Keys
    // 12345678 and 123456789 share their first eight bytes, so key_str() decides between them.
    std::vector<Entry> entries;
    entries.reserve(objects.size());
    for (DataObject *obj : objects)
        entries.emplace_back(key_text_prefix(*obj), obj);
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.first != b.first)
            return a.first < b.first;
        const int order = a.second->key_str().compare(b.second->key_str());
        // Equal key texts fall back on the serial, so the result does not depend on the order of
        // the pending list.
        return order != 0 ? order < 0 : tracked(a.second)->serial_ < tracked(b.second)->serial_;
    });
    std::transform(entries.begin(), entries.end(), objects.begin(), std::mem_fn(&Entry::second));
}

} // namespace Zq
