#pragma once

#include <util/string_utils.h>

#include <memory>
#include <string_view>
#include <unordered_map>

namespace Zq {

/// Finds a T under its name as declared, all in upper case and all in lower case.
/// A lookup allocates nothing.
template <class T>
class NameIndex {
public:
    /// Replaces what was entered under any of the three spellings.
    void set(const String &name, const T &value)
    {
        set_spelling(name, value);
        set_spelling(StrUtils::str_to_upper(name), value);
        set_spelling(StrUtils::str_to_lower(name), value);
    }

    /// Null when there is no such name.
    const T *find(std::string_view name) const
    {
        const auto entry = entries_.find(name);
        return entry == entries_.end() ? nullptr : &entry->second.value;
    }

private:
    struct Entry {
        std::shared_ptr<const String> spelling; // what the key views, in every copy of the index
        T value;
    };

    void set_spelling(String spelling, const T &value)
    {
        const auto text = std::make_shared<const String>(std::move(spelling));
        entries_.try_emplace(*text, Entry{text, value}).first->second.value = value;
    }

    std::unordered_map<std::string_view, Entry> entries_;
};

} // namespace Zq
