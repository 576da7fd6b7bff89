#pragma once

#include <orm/relation.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Zq {

/// What an object has for each of its few relations. It reads like a std::map whose key, `first`,
/// is a pointer to a Relation, in the order in which the relations were created.
///
/// Most objects stand in no relation at all, so an empty map is one null pointer; the entries of
/// the others lie in one block behind a small header.
template <class Entry>
class RelationMap {
public:
    using const_iterator = const Entry *;
    using iterator = const_iterator;

    RelationMap() noexcept = default;
    RelationMap(const RelationMap &) = delete;
    RelationMap &operator=(const RelationMap &) = delete;
    ~RelationMap() { clear(); }

    const_iterator begin() const noexcept { return block_ ? block_->entries() : nullptr; }
    const_iterator end() const noexcept { return begin() + size(); }
    std::size_t size() const noexcept { return block_ ? block_->size : 0; }
    bool empty() const noexcept { return size() == 0; }

    const_iterator find(const Relation *relation) const noexcept
    {
        auto entry = begin();
        while (entry != end() && entry->first != relation)
            ++entry;
        return entry;
    }

    std::size_t count(const Relation *relation) const noexcept { return find(relation) != end(); }

    // Changes, for the library: a program sees the map only through a const reference.

    /// The relation must have an entry.
    Entry &at(const Relation *relation) { return data()[find(relation) - begin()]; }

    /// The entry dies after the map is whole again, since its destructor may reach the map.
    void erase(const Relation *relation) noexcept
    {
        Entry *entry = data() + (find(relation) - begin());
        Entry *last = data() + size() - 1;
        [[maybe_unused]] const Entry gone = std::move(*entry);
        std::move(entry + 1, last + 1, entry);
        last->~Entry();
        --block_->size;
    }

    /// An entry's destructor may reach this map again, which is empty by then.
    void clear() noexcept
    {
        if (Block *block = std::exchange(block_, nullptr))
            Block::free(block);
    }

    Entry &insert(Entry entry)
    {
        const auto later = std::find_if(begin(), end(), [&](const Entry &other) {
            return entry.first->created_before(*other.first);
        });
        const std::size_t position = later - begin();
        if (size() == (block_ ? block_->capacity : 0))
            grow();
        Entry *entries = block_->entries();
        new (entries + block_->size) Entry(std::move(entry));
        ++block_->size;
        std::rotate(entries + position, entries + block_->size - 1, entries + block_->size);
        return entries[position];
    }

private:
    static_assert(std::is_nothrow_move_constructible_v<Entry> &&
                  std::is_nothrow_move_assignable_v<Entry>);

    struct alignas(Entry) Block {
        std::uint32_t size;
        std::uint32_t capacity;

        Entry *entries() noexcept { return reinterpret_cast<Entry *>(this + 1); }

        static Block *make(std::uint32_t capacity)
        {
            void *memory = ::operator new(sizeof(Block) + capacity * sizeof(Entry));
            return new (memory) Block{0, capacity};
        }

        /// Destroys the entries and frees the block.
        static void free(Block *block) noexcept
        {
            std::destroy(block->entries(), block->entries() + block->size);
            ::operator delete(block);
        }
    };

    Entry *data() noexcept { return block_ ? block_->entries() : nullptr; }

    void grow()
    {
        Block *bigger = Block::make(block_ ? 2 * block_->capacity : 1);
        if (block_) {
            std::uninitialized_move(data(), data() + size(), bigger->entries());
            bigger->size = block_->size;
            Block::free(block_);
        }
        block_ = bigger;
    }

    Block *block_ = nullptr;
};

} // namespace Zq
