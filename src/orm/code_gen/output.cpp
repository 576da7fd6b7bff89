#include "code_gen/output.h"

#include <orm/code_gen_error.h>

#include <cerrno>
#include <fstream>
#include <iostream>
#include <system_error>

namespace Zq {

namespace {

void check_written(const std::ostream &out, const String &name)
{
    if (!out)
        throw write_error(name);
}

} // namespace

CodeGenError write_error(const String &name)
{
    const int cause = errno;
    String message = "Can't write to file: " + name;
    if (cause != 0)
        message += ": " + std::generic_category().message(cause);
    return CodeGenError(message);
}

CodeGenError::CodeGenError(const String &message) : RunTimeError(message) {}

String expand_tabs(std::string_view text)
{
    String expanded;
    expanded.reserve(text.size());
    for (const char c : text) {
        if (c == '\t')
            expanded.append(4, ' ');
        else
            expanded += c;
    }
    return expanded;
}

void write_file(const String &path, std::string_view text, const String &name)
{
    errno = 0;
    std::ofstream file(path);
    file << text;
    // A full disk may show only when the buffer is flushed.
    file.close();
    check_written(file, name.empty() ? path : name);
}

void write_standard_output(std::string_view text)
{
    errno = 0;
    check_written(std::cout << text << std::flush, "standard output");
}

} // namespace Zq
