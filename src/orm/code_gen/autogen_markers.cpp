#include "code_gen/autogen_markers.h"

#include <orm/code_gen_error.h>

#include <cstdio>
#include <cstdlib>

namespace Zq {

namespace {

constexpr std::string_view BEGIN = "// AUTOGEN_BEGIN";
constexpr size_t ID_DIGITS = 3;
constexpr size_t NOT_FOUND = std::string_view::npos;

// `text` is the rest of the line after BEGIN. A tab among the id's characters is refused: once
// expanded in the updated file, it would move the closing parenthesis, and no update would read
// that file again.
int read_id(std::string_view text, const String &file_name)
{
    if (text.size() < ID_DIGITS + 2 || text[0] != '(' || text[ID_DIGITS + 1] != ')' ||
        text.substr(1, ID_DIGITS).find('\t') != NOT_FOUND)
        throw CodeGenError("Wrong format of AUTOGEN section, file " + file_name);
    return static_cast<int>(std::strtol(String(text.substr(1, ID_DIGITS)).c_str(), nullptr, 10));
}

// Within a line the marker's words may be part of a generated string literal.
bool has_begin_line(std::string_view text)
{
    for (size_t at = text.find(BEGIN); at != NOT_FOUND; at = text.find(BEGIN, at + 1)) {
        const size_t before = text.substr(0, at).find_last_not_of(" \t");
        if (before == NOT_FOUND || text[before] == '\n')
            return true;
    }
    return false;
}

// `text` begins with a section's body.
size_t body_length(std::string_view text, const String &file_name)
{
    const size_t length = text.find(AUTOGEN_END_LINE);
    // Running on to the end of the next section would discard the hand-written code in between.
    if (length == NOT_FOUND || has_begin_line(text.substr(0, length)))
        throw CodeGenError("Can't find AUTOGEN_END in file: " + file_name);
    return length;
}

} // namespace

String autogen_begin_line(int id)
{
    char line[48];
    std::snprintf(line, sizeof line, "// AUTOGEN_BEGIN(%03d) {\n", id);
    return line;
}

FileOutline outline_of(std::string_view text, const String &file_name)
{
    FileOutline outline;
    for (size_t marker; (marker = text.find(BEGIN)) != NOT_FOUND;) {
        const size_t line_end = text.find('\n', marker);
        if (line_end == NOT_FOUND)
            throw CodeGenError("Can't find newline after AUTOGEN_BEGIN, file " + file_name);
        outline.chunks.emplace_back(text.substr(0, line_end + 1));
        const size_t id_at = marker + BEGIN.size();
        outline.ids.push_back(read_id(text.substr(id_at, line_end - id_at), file_name));
        text.remove_prefix(line_end + 1);
        text.remove_prefix(body_length(text, file_name));
    }
    outline.chunks.emplace_back(text);
    return outline;
}

} // namespace Zq
