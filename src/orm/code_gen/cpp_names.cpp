#include "code_gen/cpp_names.h"

#include <orm/code_gen_error.h>
#include <util/string_utils.h>

#include <iterator>
#include <string_view>
#include <unordered_set>

namespace Zq {

namespace {

constexpr std::string_view KEYWORDS =
    " alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t"
    " char32_t class co_await co_return co_yield compl concept const const_cast consteval"
    " constexpr constinit continue decltype default delete do double dynamic_cast else enum"
    " explicit export extern false float for friend goto if inline int long mutable namespace new"
    " noexcept not not_eq nullptr operator or or_eq private protected public register"
    " reinterpret_cast requires return short signed sizeof static static_assert static_cast struct"
    " switch template this thread_local throw true try typedef typeid typename union unsigned"
    " using virtual void volatile wchar_t while xor xor_eq ";

// What the generated files' headers define as macros, as this library's compiler saw them under
// each standard, and what a GNU dialect or another compiler may take away besides.
constexpr std::string_view HEADER_MACROS[] = {
#include "header_macros.inc"
};
constexpr std::string_view MACROS = " _T i386 linux typeof unix va_arg va_copy va_end va_start ";

// What a generated class declares, or looks up from within its own scope.
constexpr std::string_view CLASS_NEEDS =
    " c Columns create_relations_meta create_tables_meta fill_table find get get_data_object"
    " get_table_name Holder List ListPtr ResultSet save set tbl tbls ";

// Namespaces and variables of the generated files. They get along with a member of the same name,
// but not with a class.
constexpr std::string_view FILE_NEEDS = " end filter it lst mdc order_by rels rows session std Zq ";

// The bases of a generated class. Within any such class their names stand for them, and not for a
// class of the same name that another one refers to; a member of that name is always qualified.
constexpr std::string_view BASE_NAMES = " DomainObject RefCountBase XMLizable ";

bool is_among(std::string_view words, const String &name)
{
    return words.find(' ' + name + ' ') != words.npos;
}

bool is_header_macro(const String &name)
{
    static const std::unordered_set<std::string_view> macros(std::begin(HEADER_MACROS),
                                                             std::end(HEADER_MACROS));
    return macros.count(name) != 0;
}

// What the language keeps for the compiler and its library in every scope, as for __int128 or
// _Atomic; no underscore at the end would make such a name free.
bool is_implementation_name(const String &name)
{
    return StrUtils::starts_with(name, "__") ||
           (name.size() > 1 && name[0] == '_' && StrUtils::is_upper(name[1]));
}

bool is_taken(const String &name)
{
    return is_among(KEYWORDS, name) || is_among(MACROS, name) || is_header_macro(name) ||
           is_among(CLASS_NEEDS, name);
}

} // namespace

const String &checked_class_name(const String &name)
{
    if (!StrUtils::is_id(name))
        throw CodeGenError("Class name '" + name + "' is not an identifier");
    if (is_taken(name) || is_among(FILE_NEEDS, name) || is_among(BASE_NAMES, name) ||
        is_implementation_name(name))
        throw CodeGenError("Class name '" + name + "' is reserved");
    return name;
}

MemberNames::MemberNames(const String &class_name, const std::vector<String> &properties,
                         std::set<String> types)
    : types_(std::move(types))
{
    for (const String &property : properties) {
        const String subject = "Property name '" + property + "' of class '" + class_name + "'";
        if (!StrUtils::is_id(property))
            throw CodeGenError(subject + " is not an identifier");
        if (is_implementation_name(property))
            throw CodeGenError(subject + " is reserved");
        if (!properties_.insert(property).second)
            throw CodeGenError(subject + " is used twice");
    }
}

String MemberNames::operator()(const String &property) const
{
    if (!is_reserved(property))
        return property;
    String name = property + '_';
    while (is_reserved(name) || properties_.count(name))
        name += '_';
    return name;
}

bool MemberNames::is_reserved(const String &name) const
{
    return is_taken(name) || types_.count(name);
}

} // namespace Zq
