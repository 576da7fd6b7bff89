#pragma once

#include <orm/column.h>
#include <orm/relation.h>
#include <util/string_type.h>

/// Metadata spelled as C++ source text.
namespace Zq::CppText {

/// An expression that gives exactly this string: _T("text").
String literal(const String &text);

/// @throws CodeGenError for an unknown type.
String value_type(const Column &column);
String type_constant(const Column &column);

String flags(const Column &column);

/// The argument of the Value that a new object's column starts with. The column has a default.
String initial_value(const Column &column);

String relation_type(const Relation &relation);
String cascade(const Relation &relation);

} // namespace Zq::CppText
