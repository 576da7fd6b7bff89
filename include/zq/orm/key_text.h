#pragma once

#include <orm/export.h>
#include <util/string_type.h>
#include <util/value.h>

namespace Zq {

/// The text of a row's key, such as `Key('A', {'X': 10, }`, with each value as its SQL literal.
ZQORM_API String key2str(const Key &key);

} // namespace Zq
