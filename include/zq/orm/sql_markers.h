#pragma once

#include <orm/export.h>
#include <util/string_type.h>

#include <vector>

namespace Zq {

/// Appends to `positions` the index of each "?" that stands outside quotes and comments, and sets
/// `first_id` to the word that the text begins with. Returns false if the text ends inside a quote
/// or a block comment, or on a lone minus sign.
ZQORM_API bool find_subst_signs(const String &sql, std::vector<int> &positions, String &first_id);

/// Appends to `parts` the texts before, between and after the markers at `positions`.
ZQORM_API void split_by_subst_sign(const String &sql, const std::vector<int> &positions,
                                   std::vector<String> &parts);

} // namespace Zq
