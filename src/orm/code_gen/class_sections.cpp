// The bodies of the AUTOGEN sections, which follow the schema on every run.

#include <orm/class_generator.h>

#include "code_gen/class_model.h"
#include "code_gen/cpp_text.h"
#include "code_gen/text_template.h"
#include "schema/default_text.h"

#include <util/string_utils.h>

#include <ostream>

namespace Zq {

using CppText::literal;

namespace {

// The typedef gives the holder a name that can be used while the class is still incomplete.
// Several headers may repeat these lines, since C++ accepts a repeated typedef for the same type.
constexpr std::string_view CLASS_DECLARATION = R"~(
class ${class};
typedef Zq::DomainObjHolder<${class}> ${class}Holder;
)~";

// All columns go into one declaration, as in "Zq::Column id, client_id, total;", so the names are
// joined with commas.
constexpr std::string_view COLUMNS_DECLARATION = R"~(
	struct Columns {
		Zq::Column ${names};
		Columns();
		void fill_table(Zq::Table &tbl);
	};
	static Columns c;
)~";

// The constructor and fill_table list the columns in table order. This has to agree with the
// positions in write_properties: "tbl << id << client_id << total" adds total as the third column,
// and its property is declared with position 2.
constexpr std::string_view TABLE_META = R"~(
${class}::Columns::Columns()
	: ${columns}
{}

void ${class}::Columns::fill_table(Zq::Table &tbl)
{
	tbl << ${names};
}

void ${class}::create_tables_meta(Zq::Tables &tbls)
{
	Zq::Table::Ptr t(new Zq::Table(${table}, ${xml_name}, _T("${class}")));
${key_source}
	c.fill_table(*t);
	tbls.push_back(t);
}
)~";

constexpr std::string_view RELATIONS_META = R"~(
void ${class}::create_relations_meta(Zq::Relations &rels)
{
${relations}
}
)~";

// The braces give each relation its own scope, so that attr1, attr2 and r can be declared again in
// the next block.
constexpr std::string_view RELATION = R"~(
	{
		Zq::Relation::AttrMap attr1, attr2;
${attributes}
		Zq::Relation::Ptr r(new Zq::Relation(${type}, ${one}, attr1, ${many}, attr2, ${cascade}));
		rels.push_back(r);
	}
)~";

// To the constructors an empty XML name means "derive one"; "-" means "none".
String xml_name_argument(const String &xml_name)
{
    return literal(xml_name.empty() ? "-" : xml_name);
}

// The arguments are positional and must keep the order that the Zq::Column constructor expects. A
// default is passed as text whatever the column's type, and a column without one gets the empty
// "Zq::Value()".
String column_initialiser(const String &name, const Column &column)
{
    const Value &default_value = column.default_value();
    std::vector<String> arguments{
        literal(column.name()),
        CppText::type_constant(column),
        std::to_string(column.size()),
        CppText::flags(column),
        "Zq::Value(" + (default_value.is_null() ? "" : literal(default_text(default_value))) + ")",
        literal(column.fk_table_name()),
        literal(column.fk_name()),
        xml_name_argument(column.xml_name()),
        literal(column.prop_name())};
    // The index name comes last, so leaving it out does not shift the other arguments.
    if (!column.index_name().empty())
        arguments.push_back(literal(column.index_name()));
    return name + "(" + StrUtils::join_str(", ", arguments) + ")";
}

// A table may have a sequence name, the autoincrement mark, both or neither; each adds its own
// line, and with neither the result is empty.
String key_source(const Table &table)
{
    String lines;
    if (!table.seq_name().empty())
        lines += "\tt->set_seq_name(" + literal(table.seq_name()) + ");\n";
    if (table.autoinc())
        lines += "\tt->set_autoinc(true);\n";
    return lines;
}

// Keys and values both pass through literal, so quotes and backslashes in the metadata cannot
// break the generated statement.
String attribute_lines(const char *variable, const Relation::AttrMap &attributes)
{
    String lines;
    for (const auto &[key, value] : attributes)
        lines += expand("\t\t${variable}[${key}] = ${value};\n",
                        {{"variable", variable}, {"key", literal(key)}, {"value", literal(value)}});
    return lines;
}

String relation_block(const Relation &relation)
{
    // Side 0 supplies attr1 and the "one" argument, side 1 supplies attr2 and "many". Swapping
    // either pair alone would attach the attributes to the wrong class.
    return expand(RELATION, {{"attributes", attribute_lines("attr1", relation.attr_map(0)) +
                                                attribute_lines("attr2", relation.attr_map(1))},
                             {"type", CppText::relation_type(relation)},
                             {"one", literal(relation.side(0))},
                             {"many", literal(relation.side(1))},
                             {"cascade", CppText::cascade(relation)}});
}

} // namespace

void CppCodeGenerator::write_include_dependencies(std::ostream &out) const
{
    for (const String &name : model_->included_classes())
        out << expand("#include \"${prefix}${class}.h\"\n",
                      {{"prefix", include_prefix_}, {"class", name}});
}

void CppCodeGenerator::write_decl_relation_classes(std::ostream &out) const
{
    // The declared classes are a sorted set, so an unchanged schema yields the same lines in the
    // same order on each run.
    for (const String &name : model_->declared_classes)
        out << expand(CLASS_DECLARATION, {{"class", name}});
}

void CppCodeGenerator::write_domain_columns_decl(std::ostream &out) const
{
    out << expand(COLUMNS_DECLARATION, {{"names", StrUtils::join_str(", ", model_->column_names)}});
}

// The position in Zq::Property is the column's index in the whole table, not among the members.
// Foreign key columns get no property of their own but still use up a number.
void CppCodeGenerator::write_properties(std::ostream &out) const
{
    out << "\t// properties\n";
    for (const ColumnMember &member : model_->column_members)
        out << expand("\tZq::Property<${type}, ${position}> ${name};\n",
                      {{"type", CppText::value_type(model_->table.column(member.position))},
                       {"position", std::to_string(member.position)},
                       {"name", member.name}});
    out << "\t// relation properties\n";
    for (const RelationMember &member : model_->relation_members)
        out << expand("\t${type} ${name};\n", {{"type", member.type}, {"name", member.name}});
}

// Each line starts with a comma, so the constructor's initialiser list must already have an entry
// before this section. The members come in the order in which write_properties declares them.
void CppCodeGenerator::write_props_cons_calls(std::ostream &out) const
{
    for (const ColumnMember &member : model_->column_members)
        out << expand("\t, ${name}(this)\n", {{"name", member.name}});
    // The property is passed as the schema spells it, even if the C++ name differs: a property
    // Client whose member is called Client_ gives "Client_(this, _T("Client"))". A holder of a
    // single slave gets "true" as a further argument.
    for (const RelationMember &member : model_->relation_members)
        out << expand("\t, ${name}(this, ${property}${single})\n",
                      {{"name", member.name},
                       {"property", literal(member.property)},
                       {"single", member.holds_single_slave ? ", true" : ""}});
}

// Gives a new object its default values by column position. An INTEGER column at position 2 with
// default 5 gives "set(2, Zq::Value((int)5));". A read-only primary key is still set.
void CppCodeGenerator::do_write_cpp_ctor_body(std::ostream &out) const
{
    for (size_t position = 0; position < model_->table.size(); ++position) {
        const Column &column = model_->table.column(position);
        // A read-only column would refuse the value; the database applies its default.
        if (column.default_value().is_null() || (column.is_ro() && !column.is_pk()))
            continue;
        out << expand(
            "\tset(${position}, Zq::Value(${value}));\n",
            {{"position", std::to_string(position)}, {"value", CppText::initial_value(column)}});
    }
}

void CppCodeGenerator::write_meta(std::ostream &out) const
{
    write_cpp_create_table_meta(out);
    out << '\n';
    write_cpp_create_relations_meta(out);
}

void CppCodeGenerator::write_cpp_create_table_meta(std::ostream &out) const
{
    const Table &table = model_->table;
    std::vector<String> columns;
    // The names in column_names run parallel to the table's columns, so one index serves for both.
    for (size_t position = 0; position < table.size(); ++position)
        columns.push_back(
            column_initialiser(model_->column_names[position], table.column(position)));
    out << expand(TABLE_META, {{"class", model_->name},
                               {"columns", StrUtils::join_str("\n\t, ", columns)},
                               {"names", StrUtils::join_str(" << ", model_->column_names)},
                               {"table", literal(table.name())},
                               {"xml_name", xml_name_argument(table.xml_name())},
                               {"key_source", key_source(table)}});
}

// Relations without a member in the class are written too. A class without relations still gets
// the function, with an empty body.
void CppCodeGenerator::write_cpp_create_relations_meta(std::ostream &out) const
{
    String blocks;
    for (const Relation *relation : model_->relations)
        blocks += relation_block(*relation);
    out << expand(RELATIONS_META, {{"class", model_->name}, {"relations", blocks}});
}

} // namespace Zq
