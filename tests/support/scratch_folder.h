/*
 * Gives tests a temporary folder that lives as long as its object, with helpers to read, write and
 * list files there. Shell commands run inside it, while their input and output pass through files
 * in a second, short-lived folder. The results are read back before that second folder is removed.
 */
#pragma once

#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>

/// The content of a file; empty if there is none.
inline std::string file_text(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// An exit_code of -1 means that the shell could not be created or did not exit normally.
struct CommandResult {
    int exit_code;
    std::string out;
    std::string err;
};

/// An empty folder that is removed with all that a test has put into it.
class ScratchFolder {
public:
    ScratchFolder() : path_((std::filesystem::temp_directory_path() / "zqorm.XXXXXX").string())
    {
        // mkdtemp replaces the X characters in place, so path_ holds the real name from here on.
        if (!mkdtemp(path_.data()))
            throw std::system_error(errno, std::generic_category(), path_);
    }
    // A copy would remove the same folder a second time, while the other object still uses it.
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;
    ~ScratchFolder()
    {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string &path() const { return path_; }
    std::string path(const std::string &name) const { return path_ + "/" + name; }

    std::string read(const std::string &name) const { return file_text(path(name)); }
    void write(const std::string &name, const std::string &text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto &entry : std::filesystem::directory_iterator(path_))
            found.insert(entry.path().filename().string());
        return found;
    }

    /// Runs a shell command in the folder.
    CommandResult run(const std::string &command, const std::string &input = {}) const
    {
        const ScratchFolder streams;
        streams.write("in", input);
        // The shell opens in, out and err in the streams folder before the inner cd takes effect.
        // The parentheses make the redirections cover a command of several parts, too.
        const std::string line =
            "cd '" + streams.path() + "' && (cd '" + path_ + "' && " + command + ") <in >out 2>err";
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, streams.read("out"),
                streams.read("err")};
    }

private:
    std::string path_;
};
