/*
 * Turns a schema into text in one pass over its tables with their columns and a second over its
 * relations with their two sides. Names go through one quoting helper, and lists of names through
 * another built on it. Lines follow the iteration order of the schema, so the same content in
 * another order gives another text.
 */
#pragma once

#include <orm/schema.h>
#include <util/string_utils.h>

/// Everything that a schema holds, as text: two schemas are equal when their dumps are.
inline Zq::String dump_schema(const Zq::Schema &schema)
{
    using namespace Zq;
    // Escapes first and quotes afterwards, so that the outer quotes stay plain and a quote inside
    // a name does not pass for the end of a field.
    const auto quoted = [](const String &text) {
        return StrUtils::dquote(StrUtils::c_string_escape(text));
    };
    const auto list = [&](const std::vector<String> &names) {
        std::vector<String> parts;
        for (const String &name : names)
            parts.push_back(quoted(name));
        return "[" + StrUtils::join_str(", ", parts) + "]";
    };

    String text;
    for (auto entry = schema.tbl_begin(); entry != schema.tbl_end(); ++entry) {
        const Table &table = *entry->second;
        text += "table " + quoted(entry->first) + " " + quoted(table.name()) + " xml " +
                quoted(table.xml_name()) + " class " + quoted(table.class_name()) + " sequence " +
                quoted(table.seq_name()) + " autoinc " + std::to_string(table.autoinc()) +
                " depth " + std::to_string(table.get_depth()) + " key " + list(table.pk_fields()) +
                "\n";
        for (const Column &column : table) {
            const Value &value = column.default_value();
            // The type number of the default precedes its text, so an integer 1 and a string 1
            // differ. A null is the bare word null, while a string of that content stands in
            // quotes.
            text += "  column " + quoted(column.name()) + " type " + std::to_string(column.type()) +
                    " size " + std::to_string(column.size()) + " flags " +
                    std::to_string(column.flags()) + " default " +
                    std::to_string(value.get_type()) + " " +
                    (value.is_null() ? String("null") : quoted(value.as_string())) + " xml " +
                    quoted(column.xml_name()) + " property " + quoted(column.prop_name()) +
                    " index " + quoted(column.index_name()) + " references " +
                    quoted(column.fk_table_name()) + " " + quoted(column.fk_name()) + "\n";
        }
    }
    for (auto relation = schema.rel_begin(); relation != schema.rel_end(); ++relation) {
        const Relation &rel = **relation;
        text += "relation " + std::to_string(rel.type()) + " cascade " +
                std::to_string(rel.cascade()) + " keys " + list(rel.fk_fields()) + "\n";
        for (int side = 0; side < 2; ++side) {
            // A side without a table prints a bare none; a table of that name would be quoted.
            text += "  side " + quoted(rel.side(side)) + " table " +
                    (rel.get_table(side) ? quoted(rel.get_table(side)->name()) : "none");
            for (const auto &[name, value] : rel.attr_map(side))
                text += " " + quoted(name) + "=" + quoted(value);
            text += "\n";
        }
    }
    return text;
}
