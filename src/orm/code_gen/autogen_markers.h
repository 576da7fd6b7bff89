#pragma once

#include <util/string_type.h>

#include <string_view>
#include <vector>

namespace Zq {

inline constexpr std::string_view AUTOGEN_END_LINE = "// } AUTOGEN_END\n";

String autogen_begin_line(int id);

/// A generated file without its sections' bodies. The body of section ids[i] belongs between
/// chunks[i] and chunks[i + 1], which hold its marker lines.
struct FileOutline {
    std::vector<String> chunks;
    std::vector<int> ids;
};

/// @throws CodeGenError, naming `file_name`, if the markers are damaged.
FileOutline outline_of(std::string_view text, const String &file_name);

} // namespace Zq
