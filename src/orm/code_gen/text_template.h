#pragma once

#include <util/string_type.h>

#include <initializer_list>
#include <string_view>
#include <utility>

namespace Zq {

/// Placeholder names and the texts that replace them.
using Placeholders = std::initializer_list<std::pair<std::string_view, std::string_view>>;

/// Replaces every ${name} in `pattern`; the inserted texts are not searched again.
///
/// So that a raw string literal can look like its output, a line feed that opens the pattern is
/// dropped, and a placeholder alone on its line stands for whole lines, or for none.
String expand(std::string_view pattern, Placeholders placeholders);

} // namespace Zq
