// The values, the key and the status of a DataObject.

#include <orm/data_object.h>

#include "data_object/key_values.h"
#include "data_object/object_registry.h"
#include "data_object/session_work.h"
#include "data_object/tracked_object.h"

#include <orm/session.h>

#include <atomic>
#include <string_view>

namespace Zq {

namespace {

std::atomic<std::uint64_t> next_serial{0};

/// A size counts the characters of UTF-8 text, as PostgreSQL, MySQL and the SQL standard do. A
/// byte that does not belong to a well-formed character counts as one of its own, so that text
/// which is not UTF-8 is never let through longer than its bytes would be.
bool has_more_characters(std::string_view text, std::size_t most)
{
    if (text.size() <= most)
        return false;
    std::size_t characters = 0;
    int continuations = 0; // still expected after the first byte of a character
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80 && continuations > 0) {
            --continuations;
            continue;
        }
        ++characters;
        continuations = byte >= 0xC2 && byte <= 0xDF   ? 1
                        : byte >= 0xE0 && byte <= 0xEF ? 2
                        : byte >= 0xF0 && byte <= 0xF4 ? 3
                                                       : 0;
    }
    return characters > most;
}

} // namespace

struct TrackedObject::KeyCache {
    Key key;
    String text;

    void fill(const DataObject &obj)
    {
        obj.table().mk_key(obj.raw_values(), key);
        text = key2str(key);
    }
};

DataObject::DataObject(const Table &table, Status status)
    : status_(status), table_(table), values_(table.size())
{}

TrackedObject::TrackedObject(const Table &table, Status status)
    : DataObject(table, status), serial_(next_serial.fetch_add(1, std::memory_order_relaxed))
{}

DataObject::Ptr DataObject::create_new(const Table &table, Status status)
{
    return Ptr(new TrackedObject(table, status));
}

DataObject::~DataObject() = default;

TrackedObject::~TrackedObject()
{
    // Slaves that die with this object give up theirs here, or a long chain would overflow the
    // stack with nested destructors.
    ObjectList released;
    release_slaves(released);
    while (!released.empty()) {
        const Ptr slave = std::move(released.back());
        released.pop_back();
        if (slave->ref_count() == 1)
            tracked(*slave).release_slaves(released);
    }
}

void TrackedObject::check_may_join(const Session *session) const
{
    ZQ_ASSERT(session && (!session_ || session_ == session));
}

void DataObject::set_session(Session *session)
{
    tracked(*this).check_may_join(session);
    session_ = session;
}

void DataObject::forget_session()
{
    ZQ_ASSERT(session_);
    if (tracked(*this).is_registered())
        session_->work().registry.remove(*this);
    else
        session_ = nullptr;
}

void TrackedObject::check_not_deleted() const
{
    if (is_deleted())
        throw ORMError("DataObject is marked for deletion: " + key_str());
}

void TrackedObject::set_status(Status status)
{
    status_ = status;
    if (is_registered())
        session_->work().registry.status_changed(*this);
}

void DataObject::touch()
{
    if (status_ == Sync)
        tracked(*this).set_status(Dirty);
}

DataObject::iterator DataObject::begin()
{
    lazy_load();
    return values_.begin();
}

void DataObject::load()
{
    ZQ_ASSERT_AS(session_, "session_ != NULL");
    ResultRow *row = session_->work().read_row(*this);
    if (!row) {
        const String filter = table_.pk_indices().empty() ? "" : KeyFilter(key()).get_sql();
        throw ObjectNotFoundByKey(table_.name() + "(" + filter + ")");
    }
    fill_from_row(*row);
}

unsigned DataObject::fill_from_row(ResultRow &row, unsigned pos)
{
    ZQ_ASSERT(pos + values_.size() <= row.size());
    const auto cells = row.begin() + pos;
    for (std::size_t i = 0; i < values_.size(); ++i)
        cells[i].second.fix_type(table_.column(i).type());

    bool same_key = true;
    for (std::size_t i : table_.pk_indices())
        same_key = same_key && same_value(values_[i], cells[i].second);
    for (std::size_t i = 0; i < values_.size(); ++i)
        values_[i].swap(cells[i].second);
    TrackedObject &self = tracked(*this);
    if (!same_key)
        self.update_key();
    self.fkeys_as_stored_ = true;
    self.set_status(Sync);

    const unsigned next = pos + size();
    if (!slave_relations_.empty())
        self.unlink_where_row_differs();
    return next;
}

void DataObject::set(int index, Value value)
{
    TrackedObject &self = tracked(*this);
    if (self.prepare_write(index, value))
        self.exchange(index, value);
    if (!slave_relations_.empty())
        self.unlink_where_column_differs(index);
}

/// Converts `value` for the column and checks that it may be written. False if it need not be.
bool TrackedObject::prepare_write(int index, Value &value)
{
    check_not_deleted();
    const Column &column = column_at(index);
    lazy_load(&column);
    value.fix_type(column.type());
    const Value &stored = values_[index];
    if (same_value(stored, value))
        return false;
    if (column.is_pk() ? session_ && !stored.is_null() : column.is_ro())
        throw ReadOnlyColumn(table_.name(), column.name());
    if (value.get_type() == Value::STRING && column.size() != 0 &&
        has_more_characters(value.read_as_string(), column.size()))
        throw StringTooLong(table_.name(), column.name(), static_cast<int>(column.size()),
                            value.read_as_string());
    if (column.is_pk() && is_registered())
        check_key_is_free(index, value);
    return true;
}

void TrackedObject::check_key_is_free(int index, const Value &value) const
{
    KeyValues key = key_values(table_, values_);
    std::replace(key.begin(), key.end(), &values_[index], &value);
    if (!is_assigned(key))
        return;
    if (const DataObject *other = session_->work().registry.identity_map().find(table_, key))
        throw DataObjectAlreadyInSession(other->key());
}

/// Stores `value` unchecked, and leaves the old value in it.
void TrackedObject::exchange(int index, Value &value)
{
    const Column &column = table_.column(index);
    values_[index].swap(value);
    if (column.has_fk())
        fkeys_as_stored_ = false;
    if (column.is_pk())
        update_key();
    else
        touch();
}

void TrackedObject::update_key()
{
    if (key_cache_)
        key_cache_->fill(*this);
    if (is_registered())
        session_->work().registry.key_changed(*this);
}

const TrackedObject::KeyCache &TrackedObject::key_cache() const
{
    if (!key_cache_) {
        auto cache = std::make_unique<KeyCache>();
        cache->fill(*this);
        key_cache_ = std::move(cache);
    }
    return *key_cache_;
}

const Key &DataObject::key() const
{
    return tracked(*this).key_cache().key;
}

const String &DataObject::key_str() const
{
    return tracked(*this).key_cache().text;
}

bool DataObject::assigned_key() const
{
    const auto &indices = table_.pk_indices();
    return !indices.empty() && std::none_of(indices.begin(), indices.end(),
                                            [this](std::size_t i) { return values_[i].is_null(); });
}

} // namespace Zq
