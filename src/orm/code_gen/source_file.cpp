#include "code_gen/source_file.h"

#include "code_gen/output.h"

#include <orm/code_gen_error.h>
#include <util/non_copyable.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

namespace Zq {

namespace fs = std::filesystem;

namespace {

CodeGenError backup_error(const String &path)
{
    return CodeGenError("Can't create backup file: " + backup_name(path));
}

fs::file_status status_of(const String &path)
{
    std::error_code ignored;
    return fs::status(path, ignored);
}

// A name beside `target`, so that renaming is atomic. What is left under it is removed.
struct TemporaryFile : NonCopyable {
    explicit TemporaryFile(const String &target)
        : path(target + ".tmp" + std::to_string(std::random_device()()))
    {}
    ~TemporaryFile() { std::remove(path.c_str()); }

    const String path;
};

} // namespace

std::optional<String> read_file(const String &path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error)
        return std::nullopt;
    String text(size, '\0');
    if (!std::ifstream(path, std::ios::binary).read(text.data(), text.size()))
        return std::nullopt;
    return text;
}

String backup_name(const String &path)
{
    return path + ".bak";
}

void move_to_backup(const String &source, const String &path)
{
    if (std::rename(source.c_str(), backup_name(path).c_str()) != 0)
        throw backup_error(path);
}

SourceFile::SourceFile(String path) : path_(std::move(path)), old_text_(read_file(path_))
{
    if (!old_text_ && fs::is_regular_file(status_of(path_)))
        throw backup_error(path_);
}

void SourceFile::replace(std::string_view text) const
{
    // Renaming would do away with a device or a pipe instead of writing to it.
    if (fs::is_other(status_of(path_)))
        return write_file(path_, text);

    const TemporaryFile replacement(path_);
    write_file(replacement.path, text, path_);
    if (old_text_)
        back_up();
    if (std::rename(replacement.path.c_str(), path_.c_str()) != 0)
        throw write_error(path_);
}

void SourceFile::back_up() const
{
    const TemporaryFile copy(path_);
    std::error_code error;
    if (!fs::copy_file(path_, copy.path, error))
        throw backup_error(path_);
    move_to_backup(copy.path, path_);
}

} // namespace Zq
