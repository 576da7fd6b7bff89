// Regenerating the files of a class: each run keeps all that lies outside the sections, and a
// second run changes nothing; a file whose markers are damaged is refused and left as it was.

#include "check.h"
#include "support/scratch_folder.h"

#include <orm/class_generator.h>
#include <orm/schema_config.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

using namespace Zq;

namespace {

/// A folder of its own for one run, in memory, where a million runs cost no disk. The fuzzer ends
/// without running the destructors of static objects, so none outlives its run.
struct Folder {
    String path;

    Folder()
    {
        char name[] = "/dev/shm/zqorm-regeneration-XXXXXX";
        path = mkdtemp(name);
    }
    ~Folder() { std::filesystem::remove_all(path); }
};

struct Fixture {
    Schema schema;
    String table_name;
    String class_name;

    Fixture()
    {
        load_schema(ZQ_FUZZ_SCHEMA, schema);
        for (auto entry = schema.tbl_begin(); entry != schema.tbl_end(); ++entry)
            if (!entry->second->class_name().empty()) {
                table_name = entry->first;
                class_name = entry->second->class_name();
                break;
            }
        // The generator reports each file; a million lines would bury the fuzzer's own.
        std::cerr.rdbuf(nullptr);
    }
};

void write(const String &path, const String &text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

String without_tabs(const String &text)
{
    String result;
    for (const char c : text)
        if (c == '\t')
            result += "    ";
        else
            result += c;
    return result;
}

/// The text outside the section bodies, and the ids of the sections.
std::pair<std::vector<String>, std::vector<int>> outline(const String &path, const String &text)
{
    write(path + ".bak", text);
    std::pair<std::vector<String>, std::vector<int>> parts;
    split_by_autogen(path, parts.first, parts.second);
    return parts;
}

void check_update(const String &path, const String &old_text,
                  void (CppCodeGenerator::*update)() const, const CppCodeGenerator &generator)
{
    write(path, old_text);
    try {
        (generator.*update)();
    } catch (const CodeGenError &) {
        FUZZ_CHECK(file_text(path) == old_text);
        return;
    }
    const String updated = file_text(path);
    auto [old_chunks, old_ids] = outline(path + ".old", old_text);
    for (String &chunk : old_chunks)
        chunk = without_tabs(chunk);
    FUZZ_CHECK(outline(path + ".new", updated) == std::make_pair(old_chunks, old_ids));

    (generator.*update)();
    FUZZ_CHECK(file_text(path) == updated);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Fixture fixture;
    const Folder folder;
    const CppCodeGenerator generator(fixture.schema, fixture.table_name, folder.path, "");
    const String text(reinterpret_cast<const char *>(data), size);
    const String base = folder.path + "/" + fixture.class_name;
    check_update(base + ".h", text, &CppCodeGenerator::update_h_file, generator);
    check_update(base + ".cpp", text, &CppCodeGenerator::update_cpp_file, generator);
    return 0;
}
