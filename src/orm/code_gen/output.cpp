#include "code_gen/output.h"

#include <orm/code_gen_error.h>

#include <fstream>
#include <iostream>

namespace Zq {

namespace {

void check_written(const std::ostream &out)
{
    if (!out)
        throw CodeGenError("Can't write to file");
}

} // namespace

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

void write_file(const String &path, std::string_view text)
{
    std::ofstream file(path);
    file << text;
    // A full disk may show only when the buffer is flushed.
    file.close();
    check_written(file);
}

void write_standard_output(std::string_view text)
{
    check_written(std::cout << text << std::flush);
}

} // namespace Zq
