/*
 * Writes the header and the source file of a table's class, and on later runs renews the generated
 * sections while keeping the text around them. generate_domain constructs and checks all
 * generators before the first one writes. Both update methods go through update_file, which runs a
 * whole-file writer when there is no old text and otherwise merges new section bodies into the
 * outline of the old text. Those bodies come from the ClassModel and the include prefix, so both
 * paths give a section the same content.
 */
#include <orm/class_generator.h>

#include "code_gen/autogen_markers.h"
#include "code_gen/class_model.h"
#include "code_gen/output.h"
#include "code_gen/source_file.h"

#include <iostream>
#include <set>
#include <sstream>

namespace Zq {

namespace {

void report(const String &message)
{
    std::cerr << "zqorm_gen: " << message << '\n';
}

void report_update(const String &path)
{
    report("Updating existing file: " + path);
}

} // namespace

// Copies of a generator share one model, which refers to the schema and the table instead of
// copying them. The schema must therefore outlive the generator and its copies.
CppCodeGenerator::CppCodeGenerator(const Schema &schema, const String &table_name,
                                   const String &output_path, const String &include_prefix)
    : model_(std::make_shared<ClassModel>(schema, schema.table(table_name))),
      output_path_(output_path), include_prefix_(include_prefix)
{}

void CppCodeGenerator::update_h_file() const
{
    update_file(".h", "Generating file: ", &CppCodeGenerator::write_h_file);
}

void CppCodeGenerator::update_cpp_file() const
{
    update_file(".cpp", "Generating cpp file: ", &CppCodeGenerator::write_cpp_file);
}

void CppCodeGenerator::update_file(const char *extension, const char *announcement,
                                   Writer write_new) const
{
    const String path = output_path_ + "/" + model_->name + extension;
    report(announcement + path + " for table '" + model_->table.name() + "'");

    const SourceFile file(path);
    std::ostringstream text;
    // Either branch writes to a buffer, so an error thrown halfway, as for an unknown section id,
    // comes before replace is called.
    if (file.old_text())
        write_updated(text, outline_of(*file.old_text(), path));
    else
        (this->*write_new)(text);

    // Tabs are expanded in the assembled text, which covers the chunks kept from the old file as
    // well as the templates.
    file.replace(expand_tabs(text.str()));
    if (file.old_text())
        report_update(path);
}

void CppCodeGenerator::write_updated(std::ostream &out, const FileOutline &outline) const
{
    // There must be one chunk more than there are ids: two sections give chunk 0, body, chunk 1,
    // body, chunk 2. The chunks have to carry the marker lines, because the bodies are written
    // without them.
    for (size_t i = 0; i < outline.ids.size(); ++i) {
        out << outline.chunks[i];
        write_autogen_body(out, outline.ids[i]);
    }
    out << outline.chunks.back();
}

void CppCodeGenerator::write_autogen(std::ostream &out, int id) const
{
    out << autogen_begin_line(id);
    write_autogen_body(out, id);
    out << AUTOGEN_END_LINE;
}

void CppCodeGenerator::write_autogen_body(std::ostream &out, int id) const
{
    switch (id) {
    case INCLUDES:
        return write_include_dependencies(out);
    case DECLARATIONS:
        return write_decl_relation_classes(out);
    case PROPERTIES:
        return write_properties(out);
    case INITIALISERS:
        return write_props_cons_calls(out);
    case DEFAULTS:
        return do_write_cpp_ctor_body(out);
    case COLUMNS:
        return write_domain_columns_decl(out);
    case METADATA:
        return write_meta(out);
    default:
        throw CodeGenError("Unknown autogen section: " + std::to_string(id));
    }
}

String CppCodeGenerator::section(int id) const
{
    std::ostringstream text;
    write_autogen(text, id);
    return text.str();
}

void generate_domain(const Schema &schema, const String &output_path, const String &include_prefix)
{
    std::vector<CppCodeGenerator> generators;
    std::set<String> classes;
    for (auto it = schema.tbl_begin(); it != schema.tbl_end(); ++it) {
        const String &class_name = it->second->class_name();
        // A table without a class gets no files, and the includes of other classes leave it out
        // too.
        if (class_name.empty())
            continue;
        // The second table would put its columns into the files of the first.
        if (!classes.insert(class_name).second)
            throw CodeGenError("Class name '" + class_name + "' is used twice");
        generators.emplace_back(schema, it->first, output_path, include_prefix);
    }
    // Each class's header declares the type of its holder beside it.
    for (const String &class_name : classes)
        if (classes.count(class_name + "Holder") != 0)
            throw CodeGenError("Class name '" + class_name + "Holder' is the holder of class '" +
                               class_name + "'");
    for (const CppCodeGenerator &generator : generators) {
        generator.update_h_file();
        generator.update_cpp_file();
    }
}

bool create_backup(const char *path)
{
    // The content is dropped; it just tells whether there is a file to move.
    if (!read_file(path))
        return false;
    move_to_backup(path, path);
    report_update(path);
    return true;
}

void split_by_autogen(const String &file_name, std::vector<String> &chunks, std::vector<int> &ids)
{
    chunks.clear();
    ids.clear();
    // The text comes from the backup, and a backup that cannot be read counts as empty.
    FileOutline outline = outline_of(read_file(backup_name(file_name)).value_or(""), file_name);
    chunks = std::move(outline.chunks);
    ids = std::move(outline.ids);
}

} // namespace Zq
