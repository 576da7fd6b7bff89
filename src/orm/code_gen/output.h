#pragma once

#include <util/string_type.h>

#include <string_view>

namespace Zq {

/// `text` with four blanks in place of each tab.
String expand_tabs(std::string_view text);

/// Makes `text` the content of the file at `path`, writing in place.
/// @throws CodeGenError "Can't write to file" if opening, writing or closing fails.
void write_file(const String &path, std::string_view text);

/// Writes `text` to std::cout and flushes it.
/// @throws CodeGenError "Can't write to file" if that fails.
void write_standard_output(std::string_view text);

} // namespace Zq
