#pragma once

#include <util/string_utils.h>
#include <util/value.h>

namespace Zq {

/// What a configuration calls the Value type, such as "longint".
inline String type_word(int type)
{
    return StrUtils::str_to_lower(Value::get_type_name(type));
}

} // namespace Zq
