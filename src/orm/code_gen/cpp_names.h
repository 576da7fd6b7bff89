#pragma once

#include <util/string_type.h>

#include <set>
#include <vector>

namespace Zq {

/// Returns `name`.
/// @throws CodeGenError if a generated class cannot be called so.
const String &checked_class_name(const String &name);

/// Names the members of one generated class or of its Columns structure.
class MemberNames {
public:
    /// `properties` are all the names that the schema asks for in this scope; `types` are the
    /// generated types that its declarations mention.
    /// @throws CodeGenError if a property is not an identifier, or is there twice.
    MemberNames(const String &class_name, const std::vector<String> &properties,
                std::set<String> types);

    /// The property itself, or, where C++ or the class needs that name, the property with as many
    /// "_" appended as make it unique.
    String operator()(const String &property) const;

private:
    bool is_reserved(const String &name) const;

    std::set<String> properties_;
    std::set<String> types_;
};

} // namespace Zq
