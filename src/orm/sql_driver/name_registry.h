#pragma once

#include <util/errors.h>
#include <util/thread.h>

#include <map>
#include <memory>
#include <vector>

namespace Zq {

/// Owns items under their get_name() and never lets one go, so the pointers that it hands out stay
/// valid. Safe from any thread.
template <class Item>
class NameRegistry {
public:
    /// Null for an unknown name.
    Item *lookup(const String &name)
    {
        ScopedLock lock(mutex_);
        const auto entry = items_.find(name);
        return entry == items_.end() ? nullptr : entry->second.get();
    }

    /// False if the name is taken.
    bool add(std::unique_ptr<Item> item)
    {
        ZQ_ASSERT(item != nullptr);
        const String &name = item->get_name();
        ScopedLock lock(mutex_);
        return items_.try_emplace(name, std::move(item)).second;
    }

    std::vector<String> names()
    {
        ScopedLock lock(mutex_);
        std::vector<String> result;
        for (const auto &entry : items_)
            result.push_back(entry.first);
        return result;
    }

    bool is_empty()
    {
        ScopedLock lock(mutex_);
        return items_.empty();
    }

private:
    Mutex mutex_;
    std::map<String, std::unique_ptr<Item>> items_;
};

} // namespace Zq
