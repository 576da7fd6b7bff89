// The text of new files, as far as it lies outside the AUTOGEN sections and is never rewritten.

#include <orm/class_generator.h>

#include "code_gen/class_model.h"
#include "code_gen/cpp_text.h"
#include "code_gen/text_template.h"

#include <util/string_utils.h>

#include <ostream>

namespace Zq {

namespace {

// Stops inside the class body: the class, the namespace and the include guard all stay open until
// HEADER_BOTTOM closes them, so the two must change together. Neither Columns nor c, which SOURCE
// defines, is declared here, so a generated section has to declare them.
constexpr std::string_view HEADER_TOP = R"~(
#ifndef ORM_DOMAIN__${CLASS}__INCLUDED
#define ORM_DOMAIN__${CLASS}__INCLUDED

#include <orm/domain_object.h>
${includes}

namespace Domain {

${declarations}

class ${class};
typedef Zq::DomainObjHolder<${class}> ${class}Holder;

class ${class}: public Zq::DomainObject
{
public:
	typedef Zq::DomainObjHolder<${class}> Holder;
${columns}
	static const Zq::String get_table_name() { return ${table}; }
	typedef Zq::DomainResultSet<${class}> ResultSet;
	// static method 'find'
	typedef std::vector<${class}> List;
	typedef std::unique_ptr<List> ListPtr;
	static ListPtr find(Zq::Session &session,
			const Zq::Expression &filter, const Zq::Expression &order_by = Zq::Expression());
	// constructors
	${class}(Zq::DomainObject *owner, const Zq::String &prop_name);
	${class}();
	${class}(const ${class} &other);
	explicit ${class}(Zq::Session &session);
	explicit ${class}(Zq::DataObject::Ptr d);
	${class}(Zq::Session &session, const Zq::Key &key);
${id_constructor}
	${class} &operator=(const ${class} &other);
	static void create_tables_meta(Zq::Tables &tbls);
	static void create_relations_meta(Zq::Relations &rels);
)~";

// Must match the signature in ID_CONSTRUCTOR; both go through if_made_by_id(), so a class gets
// either both or neither.
constexpr std::string_view ID_CONSTRUCTOR_DECLARATION = R"~(
	${class}(Zq::Session &session, Zq::LongInt id);
)~";

constexpr std::string_view HEADER_BOTTOM = R"~(
};

} // namespace Domain

// vim:ts=4:sts=4:sw=4:et:
#endif
)~";

// The order matters: the globals come before the constructors because the first two of these name
// tbls. Each ${initialisers} follows a base initialiser directly, so its text must be empty or
// begin with a comma. The assignment operator assigns only the DomainObject part and leaves alone
// what the initialisers set up.
constexpr std::string_view SOURCE = R"~(
#include "${prefix}${class}.h"
#include <orm/domain_factory.h>
#ifdef _MSC_VER
#pragma warning(disable:4355)
#endif // _MSC_VER
namespace Domain {

${class}::Columns ${class}::c;

${globals}

${metadata}

${class}::${class}(Zq::DomainObject *owner, const Zq::String &prop_name)
	: Zq::DomainObject(*tbls[0], owner, prop_name)
${initialisers}
{}

${class}::${class}()
	: Zq::DomainObject(*tbls[0])
${initialisers}
${body}

${class}::${class}(const ${class} &other)
	: Zq::DomainObject(other)
${initialisers}
{}

${class}::${class}(Zq::Session &session)
	: Zq::DomainObject(session.schema(), ${table})
${initialisers}
${saving_body}

${class}::${class}(Zq::DataObject::Ptr d)
	: Zq::DomainObject(d)
${initialisers}
{}

${class}::${class}(Zq::Session &session, const Zq::Key &key)
	: Zq::DomainObject(session, key)
${initialisers}
{}

${id_constructor}
${class} &${class}::operator=(const ${class} &other)
{
	if (this != &other) {
		*(Zq::DomainObject *)this = (const Zq::DomainObject &)other;
	}
	return *this;
}

${class}::ListPtr
${class}::find(Zq::Session &session,
		const Zq::Expression &filter, const Zq::Expression &order_by)
{
	${class}::ListPtr lst(new ${class}::List());
	Zq::ObjectList rows;
	session.load_collection(rows, Zq::Expression(${table}), filter, order_by);
	if (rows.size()) {
		Zq::ObjectList::iterator it = rows.begin(), end = rows.end();
		for (; it != end; ++it)
			lst->push_back(${class}(*it));
	}
	return lst;
}

${registrator}
} // end namespace Domain

// vim:ts=4:sts=4:sw=4:et:
)~";

// The unnamed namespace lets every generated source use these same names without clashing at link
// time. mdc is defined last because objects in one source are initialised in order of definition,
// and its constructor is handed the other two.
constexpr std::string_view META_GLOBALS = R"~(
namespace {
	Zq::Tables tbls;
	Zq::Relations rels;
	Zq::DomainMetaDataCreator<${class}> mdc(tbls, rels);
}
)~";

// Defaults come before the save, so that the session is given an object that already has them.
constexpr std::string_view CONSTRUCTOR_BODY = R"~(
{
${defaults}
${save}
}
)~";

constexpr std::string_view ID_CONSTRUCTOR = R"~(
${class}::${class}(Zq::Session &session, Zq::LongInt id)
	: Zq::DomainObject(session, ${table}, id)
${initialisers}
{}

)~";

// The static object registers the class from its constructor, during static initialisation, so no
// program code has to call register_domain(). Standing at the end of SOURCE, it is initialised
// after mdc.
constexpr std::string_view REGISTRATOR = R"~(
struct ${class}Registrator
{
	static void register_domain() {
		Zq::theDomainFactory().register_creator(${table},
			Zq::CreatorPtr(new Zq::DomainCreator<${class}>()));
	}
	${class}Registrator() { register_domain(); }
};

static ${class}Registrator ${class}_registrator;

)~";

// Only a class with a surrogate key can be made from an id, by a program or by the factory.
String if_made_by_id(const ClassModel &model, std::string_view pattern,
                     const String &initialisers = {})
{
    // The empty text still fills the placeholder, so callers need no condition of their own.
    if (!model.has_surrogate_key())
        return {};
    // One set of values serves all three patterns, though only ID_CONSTRUCTOR uses the
    // initialisers. The patterns put no quotes around ${table}, so the literal has to bring them.
    return expand(pattern, {{"class", model.name},
                            {"table", CppText::literal(model.table.name())},
                            {"initialisers", initialisers}});
}

String meta_globals(const ClassModel &model)
{
    return expand(META_GLOBALS, {{"class", model.name}});
}

// Pass true only for a constructor that has a parameter named session, since the generated call
// refers to it by that name.
String constructor_body(const String &defaults, bool save_to_session)
{
    return expand(CONSTRUCTOR_BODY,
                  {{"defaults", defaults}, {"save", save_to_session ? "\tsave(session);\n" : ""}});
}

} // namespace

void CppCodeGenerator::write_h_file(std::ostream &out) const
{
    // These three calls build one class definition, with the properties landing between the open
    // class body and its closing brace; another order would not compile.
    write_h_file_header(out);
    write_autogen(out, PROPERTIES);
    write_h_file_footer(out);
}

void CppCodeGenerator::write_h_file_header(std::ostream &out) const
{
    // The guard takes the upper-case name and all else the name as it is: a class Order gets
    // ORM_DOMAIN__ORDER__INCLUDED.
    out << expand(HEADER_TOP,
                  {{"class", model_->name},
                   {"CLASS", StrUtils::str_to_upper(model_->name)},
                   {"table", CppText::literal(model_->table.name())},
                   {"includes", section(INCLUDES)},
                   {"declarations", section(DECLARATIONS)},
                   {"columns", section(COLUMNS)},
                   {"id_constructor", if_made_by_id(*model_, ID_CONSTRUCTOR_DECLARATION)}});
}

void CppCodeGenerator::write_h_file_footer(std::ostream &out) const
{
    out << expand(HEADER_BOTTOM, {});
}

void CppCodeGenerator::write_cpp_file(std::ostream &out) const
{
    // Built once and pasted into each constructor, the one taking an id included, so that all of
    // them initialise the members alike.
    const String initialisers = section(INITIALISERS);
    const String defaults = section(DEFAULTS);
    // The prefix is joined to the class name with nothing in between, so it must end in its own
    // slash: "model/" and Order give "model/Order.h".
    out << expand(SOURCE, {{"class", model_->name},
                           {"table", CppText::literal(model_->table.name())},
                           {"prefix", include_prefix_},
                           {"globals", meta_globals(*model_)},
                           {"metadata", section(METADATA)},
                           {"initialisers", initialisers},
                           {"body", constructor_body(defaults, false)},
                           {"saving_body", constructor_body(defaults, true)},
                           {"id_constructor", if_made_by_id(*model_, ID_CONSTRUCTOR, initialisers)},
                           {"registrator", if_made_by_id(*model_, REGISTRATOR)}});
}

// Shares meta_globals() with write_cpp_file(), so both write the same definitions.
void CppCodeGenerator::write_cpp_meta_globals(std::ostream &out) const
{
    out << meta_globals(*model_);
}

void CppCodeGenerator::write_cpp_ctor_body(std::ostream &out, bool save_to_session) const
{
    out << constructor_body(section(DEFAULTS), save_to_session);
}

} // namespace Zq
