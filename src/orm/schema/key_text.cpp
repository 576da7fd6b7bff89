/*
 * Writes a key as text in the form Key('T', {'A': value, }), the last pair ending in a comma like
 * the others.
 */
#include <orm/key_text.h>

namespace Zq {

String key2str(const Key &key)
{
    constexpr std::size_t usual_length = 64;

    String text;
    text.reserve(usual_length);
    text.append("Key('").append(key.first).append("', {");
    for (const auto &[column, value] : key.second)
        text.append("'").append(column).append("': ").append(value.sql_str()).append(", ");
    text += '}';
    return text;
}

} // namespace Zq
