/*
 * Finds the question marks of an SQL text that stand for values, passing over quoted strings and
 * comments, and gives their ascending byte offsets, at which a second function cuts the text into
 * the parts between them.
 */
#include <orm/sql_markers.h>

#include <util/string_utils.h>

#include <algorithm>
#include <string_view>

namespace Zq {

namespace {

/// A stretch of text in which a question mark is no marker.
struct Enclosure {
    std::string_view opening;
    std::string_view closing;
    bool may_stay_open;
};

// A doubled quote needs no rule: it reads as one string that ends and another that begins.
constexpr Enclosure enclosures[] = {
    {"'", "'", false},
    {"\"", "\"", false},
    {"/*", "*/", false},
    {"--", "\n", true},
};

const Enclosure *enclosure_at(std::string_view text)
{
    for (const Enclosure &enclosure : enclosures)
        if (StrUtils::starts_with(text, enclosure.opening))
            return &enclosure;
    return nullptr;
}

String first_word(const String &sql)
{
    const auto start = std::find_if_not(sql.begin(), sql.end(), StrUtils::is_space);
    return String(start, std::find_if_not(start, sql.end(), StrUtils::is_symbol_of_id));
}

} // namespace

bool find_subst_signs(const String &sql, std::vector<int> &positions, String &first_id)
{
    first_id = first_word(sql);
    for (size_t at = 0; at < sql.size();) {
        const std::string_view rest = std::string_view(sql).substr(at);
        if (const Enclosure *enclosure = enclosure_at(rest)) {
            const size_t end = rest.find(enclosure->closing, enclosure->opening.size());
            // An unclosed quote or block comment makes the text incomplete, while a "--" comment
            // may run to its end. Positions found before stay in the vector either way.
            if (end == rest.npos)
                return enclosure->may_stay_open;
            at += end + enclosure->closing.size();
        } else if (rest == "-") {
            return false;
        } else {
            if (rest.front() == '?')
                positions.push_back(static_cast<int>(at));
            ++at;
        }
    }
    return true;
}

// "a=? AND b=?" with positions 2 and 10 gives "a=", " AND b=" and an empty last part, so there is
// one part more than positions.
void split_by_subst_sign(const String &sql, const std::vector<int> &positions,
                         std::vector<String> &parts)
{
    int start = 0;
    for (const int position : positions) {
        parts.push_back(sql.substr(start, position - start));
        start = position + 1;
    }
    parts.push_back(sql.substr(start));
}

} // namespace Zq
