/*
 * Generates C++ classes from small schemas into a scratch folder and checks the text of the files,
 * or the error and the absence of files. Most schemas are put together as XML from the helper
 * functions, whose results are simply joined: columns go into a table, and relations follow the
 * tables. Names from the schema end up as C++ identifiers, so much of the checking concerns names
 * that collide with the language, with macros or with other generated names.
 */
#include "generator_fixture.h"

#include <boost/make_shared.hpp>

using namespace Zq;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

using ClassText = GeneratorTest;

// The arguments are pasted into the XML unescaped, so they must not contain quotes or markup
// characters. The property becomes the member's name.
std::string column(const std::string &name, const std::string &property)
{
    return "<column name='" + name + "' type='integer' property='" + property + "'/>";
}

std::string foreign_key(const std::string &name, const std::string &table)
{
    return "<column name='" + name + "' type='longint'><foreign-key table='" + table +
           "'/></column>";
}

// Both ends are class A, so the schema also needs a foreign key from A's table to itself. The
// "one" end names the collection of slaves, the "many" end the reference to the master.
std::string self_relation(const std::string &slaves, const std::string &master)
{
    return "<relation type='one-to-many'><one class='A' property='" + slaves +
           "'/><many class='A' property='" + master + "'/></relation>";
}

TEST_F(ClassText, NewFilesReadExactlyAsExpected)
{
    generate(file_text(EXPECTED_DIR "/schema.txt"));

    // An ASSERT, because the loop below visits just the files that are there and would not notice
    // a missing one.
    ASSERT_THAT(folder.names(),
                testing::ElementsAre("Card.cpp", "Card.h", "Client.cpp", "Client.h"));
    for (const std::string &name : folder.names())
        EXPECT_EQ(folder.read(name), file_text(EXPECTED_DIR "/" + name + ".txt")) << name;
}

TEST_F(ClassText, OnlyNamesThatAreTakenGetAnUnderscore)
{
    // Property names with the members expected for them. Case counts: "class" is a keyword,
    // "Class" is not. "set" cannot become "set_", as another property already has that name, so it
    // gets a second underscore while "set_" stays as it is.
    const std::pair<std::string, std::string> members[] = {{"class", "class_"},
                                                           {"Class", "Class"},
                                                           {"constexpr", "constexpr_"},
                                                           {"c", "c_"},
                                                           {"find", "find_"},
                                                           {"co_await", "co_await_"},
                                                           {"save", "save_"},
                                                           {"status", "status"},
                                                           {"A", "A_"},
                                                           {"linux", "linux_"},
                                                           {"set", "set__"},
                                                           {"set_", "set_"},
                                                           {"INT_MAX", "INT_MAX_"},
                                                           {"alloca", "alloca_"},
                                                           {"FD_SET", "FD_SET_"}};
    std::string columns;
    int count = 0;
    // Numbered column names C1, C2 and so on keep the columns distinct whatever the properties are
    // called.
    for (const auto &member : members)
        columns += column("C" + std::to_string(++count), member.first);
    generate(table("T", "A", columns + foreign_key("UP", "T")) + self_relation("union", "friend"));

    int position = 0;
    for (const auto &[property, name] : members) {
        EXPECT_THAT(folder.read("A.h"), HasSubstr(std::to_string(++position) + "> " + name + ";"));
        // The underscore is confined to the C++ member. The string by which the property is looked
        // up at run time keeps the schema's spelling.
        EXPECT_THAT(folder.read("A.cpp"), HasSubstr(", _T(\"" + property + "\"))\n"));
    }
    EXPECT_THAT(folder.read("A.cpp"), HasSubstr(R"(, friend_(this, _T("friend")))"));
    EXPECT_THAT(folder.read("A.cpp"), HasSubstr(R"(, union_(this, _T("union")))"));
}

TEST_F(ClassText, UnusableNamesAreRefusedBeforeAnyFileIsTouched)
{
    // Schema fragments with the message each must cause. The loop puts a class Good in front of
    // each, which is what the cases "Good" and "GoodHolder" collide with.
    const std::pair<std::string, std::string> cases[] = {
        {table("Z", "../x"), "Class name '../x' is not an identifier"},
        {table("Z", "union"), "Class name 'union' is reserved"},
        {table("Z", "List"), "Class name 'List' is reserved"},
        {table("Z", "BUFSIZ"), "Class name 'BUFSIZ' is reserved"},
        {table("Z", "timerisset"), "Class name 'timerisset' is reserved"},
        {table("Z", "__int128"), "Class name '__int128' is reserved"},
        {table("Z", "_Atomic"), "Class name '_Atomic' is reserved"},
        {table("Z", "DomainObject"), "Class name 'DomainObject' is reserved"},
        {table("Z", "RefCountBase"), "Class name 'RefCountBase' is reserved"},
        {table("Z", "Good"), "Class name 'Good' is used twice"},
        {table("Z", "GoodHolder"), "Class name 'GoodHolder' is the holder of class 'Good'"},
        {table("Z", "A", column("X", "a b")),
         "Property name 'a b' of class 'A' is not an identifier"},
        {table("Z", "A", column("X", "id")), "Property name 'id' of class 'A' is used twice"},
        {table("Z", "A", column("X", "__int128")),
         "Property name '__int128' of class 'A' is reserved"},
        {table("Z", "A", column("X", "_Pragma")),
         "Property name '_Pragma' of class 'A' is reserved"},
        {table("Z", "A", foreign_key("UP", "Z")) + self_relation("x;", "up"),
         "Property name 'x;' of class 'A' is not an identifier"}};
    for (const auto &bad : cases) {
        // The valid class comes first, so a generator that wrote files as it went would already
        // have left Good's behind when it met the bad name. The empty folder shows that the names
        // are checked before anything is written.
        EXPECT_ERROR(generate(table("FIRST", "Good") + bad.first), CodeGenError, bad.second);
        EXPECT_THAT(folder.names(), IsEmpty());
    }
}

TEST_F(ClassText, ATableWithAClassThatForeignKeysReferToIsIncludedOnce)
{
    // X and Z both refer to M, which yields one include. Y refers to a table without a class and
    // yields none. U refers to the class's own table and yields A.h.
    generate(table("PLAIN", "") + table("M", "Master") +
             table("T", "A",
                   foreign_key("X", "M") + foreign_key("Y", "PLAIN") + foreign_key("Z", "M") +
                       foreign_key("U", "T")));

    EXPECT_THAT(folder.read("A.h"), HasSubstr("// AUTOGEN_BEGIN(001) {\n"
                                              "#include \"model/Master.h\"\n"
                                              "#include \"model/A.h\"\n"
                                              "// } AUTOGEN_END\n"));
}

TEST_F(ClassText, ARelationOfAnotherTypeIsRegisteredWithoutMembers)
{
    // The relation is added as an object, not as XML. Both ends use the same class and the same
    // attributes, so "peers" would appear in the header if either end got a member.
    XmlSchema schema(table("T", "A"));
    const Relation::AttrMap side{{"property", "peers"}};
    schema.add_relation(boost::make_shared<Relation>(Relation::MANY2MANY, "A", side, "A", side));
    generate_domain(schema, folder.path());

    EXPECT_THAT(folder.read("A.cpp"), HasSubstr("new Zq::Relation(Zq::Relation::MANY2MANY, "));
    EXPECT_THAT(folder.read("A.h"), Not(HasSubstr("peers")));
}

TEST_F(ClassText, UnknownTablesAreErrors)
{
    Schema schema;
    auto table = boost::make_shared<Table>("T", "", "A");
    *table << Column("X", Value::LONGINT);
    schema << table;

    // The constructor itself throws for a table that the schema does not have, before there is a
    // generator that could write a file.
    EXPECT_THROW(CppCodeGenerator(schema, "U", folder.path(), ""), TableNotFoundInMetaData);
    EXPECT_THAT(folder.names(), IsEmpty());
}

} // namespace
