// zqorm_gen turns an XML schema into a DDL script or into C++ domain classes.

#include <orm/class_generator.h>
#include <orm/ddl_generator.h>
#include <orm/schema_config.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char *USAGE = R"(Usage:
    zqorm_gen --domain config.xml output_path [include_prefix]
    zqorm_gen --ddl config.xml dialect_name [output.sql]

)";

void report(const std::string &message)
{
    // Progress and errors both go to the error stream, apart from standard output.
    std::cerr << "zqorm_gen: " << message << '\n';
}

// Only the include prefix may be empty: the generated files then include each other by name.
bool is_command(const std::vector<std::string> &args)
{
    // The size is tested first, so args[0] is not read from an empty list.
    if ((args.size() != 3 && args.size() != 4) || (args[0] != "--ddl" && args[0] != "--domain"))
        return false;
    // Leaves the include prefix out of the search for empty arguments; for --ddl the fourth
    // argument is searched too.
    const auto given = args[0] == "--domain" && args.size() == 4 ? args.end() - 1 : args.end();
    return std::find(args.begin(), given, "") == given;
}

void generate(const std::vector<std::string> &args)
{
    Zq::Schema schema;
    Zq::load_schema(args[1], schema, true);
    report("table count: " + std::to_string(schema.tbl_count()));

    report("generation started...");
    const bool last_given = args.size() > 3;
    // The two generators take their arguments in different orders: for --ddl args[2] is the
    // dialect and args[3] the output file, for --domain args[2] is the output path and args[3] the
    // include prefix, "domain/" if not given.
    if (args[0] == "--ddl")
        Zq::generate_ddl(schema, last_given ? args[3] : "", args[2]);
    else
        Zq::generate_domain(schema, args[2], last_given ? args[3] : "domain/");
    report("generation successfully finished");
}

} // namespace

int main(int argc, char *argv[])
{
    // The program name is skipped, so args[0] is the mode.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (!is_command(args)) {
        std::cerr << USAGE;
        return EXIT_FAILURE;
    }
    try {
        // Exceptions end here as a message and a failing exit status, so a calling build can
        // notice them.
        generate(args);
        return EXIT_SUCCESS;
    } catch (const std::exception &error) {
        report(std::string("Exception: ") + error.what());
    } catch (...) {
        report("Unknown exception");
    }
    return EXIT_FAILURE;
}
