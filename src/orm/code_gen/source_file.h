#pragma once

#include <util/string_type.h>

#include <optional>
#include <string_view>

namespace Zq {

/// The content of a regular file, or nothing if it cannot be read to its end.
std::optional<String> read_file(const String &path);

String backup_name(const String &path);

/// Renames `source` to the backup of `path`, replacing an older one.
/// @throws CodeGenError
void move_to_backup(const String &source, const String &path);

/// A generated file, which may exist already and hold a programmer's work.
class SourceFile {
public:
    /// @throws CodeGenError if the file exists but cannot be read, and so cannot be backed up.
    explicit SourceFile(String path);

    /// Nothing for a new file.
    const std::optional<String> &old_text() const { return old_text_; }

    /// Puts `text` in place in one step, keeping the old text as the backup.
    /// @throws CodeGenError if either cannot be written; neither has changed then.
    void replace(std::string_view text) const;

private:
    void back_up() const;

    String path_;
    std::optional<String> old_text_;
};

} // namespace Zq
