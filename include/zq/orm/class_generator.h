#pragma once

#include <orm/code_gen_error.h>
#include <orm/export.h>
#include <orm/schema.h>
#include <util/string_type.h>

#include <iosfwd>
#include <memory>
#include <vector>

namespace Zq {

struct ClassModel;
struct FileOutline;

/// Writes the header and the source file of one table's class, in the namespace Domain.
///
/// What follows the schema as it changes stands in numbered AUTOGEN sections. In a file that
/// exists only these are rewritten, so the members that a programmer adds around them survive.
/// The writers indent with tabs; in the files each tab becomes four blanks.
class ZQORM_API CppCodeGenerator {
public:
    /// Borrows the schema. `include_prefix` goes in front of the names of the generated headers
    /// wherever the generated files include them.
    /// @throws TableNotFoundInMetaData if the schema has no such table.
    /// @throws CodeGenError if a class or property name cannot be used in C++.
    CppCodeGenerator(const Schema &schema, const String &table_name, const String &output_path,
                     const String &include_prefix);

    /// Create or update <output path>/<class>.h and .cpp, and say so on standard error. The
    /// previous version is kept as <file>.bak. After a failure both are as they were.
    /// @throws CodeGenError if the markers are damaged or the file cannot be written.
    void update_h_file() const;
    void update_cpp_file() const;

    /// A new header is write_h_file_header(), section 3 and write_h_file_footer().
    void write_h_file_header(std::ostream &out) const;
    void write_h_file_footer(std::ostream &out) const;

    /// A new source file, and two of its parts.
    void write_cpp_file(std::ostream &out) const;
    void write_cpp_meta_globals(std::ostream &out) const;
    void write_cpp_ctor_body(std::ostream &out, bool save_to_session = false) const;

    /// A section with and without its marker lines.
    /// @throws CodeGenError if no section has this id.
    void write_autogen(std::ostream &out, int id) const;
    void write_autogen_body(std::ostream &out, int id) const;

    void write_include_dependencies(std::ostream &out) const;  ///< Section 1.
    void write_decl_relation_classes(std::ostream &out) const; ///< Section 2.
    void write_properties(std::ostream &out) const;            ///< Section 3.
    void write_props_cons_calls(std::ostream &out) const;      ///< Section 5.
    void do_write_cpp_ctor_body(std::ostream &out) const;      ///< Section 6.
    void write_domain_columns_decl(std::ostream &out) const;   ///< Section 7.
    void write_meta(std::ostream &out) const;                  ///< Section 8.

    /// The two halves of section 8.
    void write_cpp_create_table_meta(std::ostream &out) const;
    void write_cpp_create_relations_meta(std::ostream &out) const;

private:
    enum SectionId {
        INCLUDES = 1,
        DECLARATIONS = 2,
        PROPERTIES = 3,
        INITIALISERS = 5,
        DEFAULTS = 6,
        COLUMNS = 7,
        METADATA = 8
    };
    using Writer = void (CppCodeGenerator::*)(std::ostream &) const;

    String section(int id) const;
    void update_file(const char *extension, const char *announcement, Writer write_new) const;
    void write_h_file(std::ostream &out) const;
    void write_updated(std::ostream &out, const FileOutline &outline) const;

    std::shared_ptr<const ClassModel> model_;
    String output_path_;
    String include_prefix_;
};

/// Creates or updates the files of every table that names a class, in the order of table names.
/// All names are checked before the first file is touched; a later error stops the run, and the
/// files written so far stay.
ZQORM_API void generate_domain(const Schema &schema, const String &output_path,
                               const String &include_prefix = "domain/");

/// Renames a file to <path>.bak, replacing an older backup, and says so on standard error.
/// Returns false, having done nothing, if the file cannot be read.
/// @throws CodeGenError if it cannot be renamed.
ZQORM_API bool create_backup(const char *path);

/// Takes <file_name>.bak apart into the ids of its sections and the text around their bodies.
/// The marker lines belong to the chunks, of which there is one more than there are ids.
/// @throws CodeGenError if the markers are damaged.
ZQORM_API void split_by_autogen(const String &file_name, std::vector<String> &chunks,
                                std::vector<int> &ids);

} // namespace Zq
