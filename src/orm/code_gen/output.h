#pragma once

#include <util/string_type.h>

#include <string_view>

namespace Zq {

class CodeGenError;

/// `text` with four blanks in place of each tab.
String expand_tabs(std::string_view text);

/// The error "Can't write to file: " with `name` and the cause that errno holds.
CodeGenError write_error(const String &name);

/// Makes `text` the content of the file at `path`, writing in place.
/// @throws write_error() of `name`, or of `path` when that is empty, if opening, writing or
/// closing fails.
void write_file(const String &path, std::string_view text, const String &name = {});

/// Writes `text` to std::cout and flushes it.
/// @throws write_error() of "standard output" if that fails.
void write_standard_output(std::string_view text);

} // namespace Zq
