// zqorm_gen turns an XML schema into a DDL script or into C++ domain classes.

#include <orm/class_generator.h>
#include <orm/ddl_generator.h>
#include <orm/schema_config.h>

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
    std::cerr << "zqorm_gen: " << message << '\n';
}

void generate(const std::vector<std::string> &args)
{
    Zq::Schema schema;
    Zq::load_schema(args[1], schema, true);
    report("table count: " + std::to_string(schema.tbl_count()));

    report("generation started...");
    const bool last_given = args.size() > 3;
    if (args[0] == "--ddl")
        Zq::generate_ddl(schema, last_given ? args[3] : "", args[2]);
    else
        Zq::generate_domain(schema, args[2], last_given ? args[3] : "domain/");
    report("generation successfully finished");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 && argc != 5) {
        std::cerr << USAGE;
        return EXIT_FAILURE;
    }
    try {
        generate({argv + 1, argv + argc});
        return EXIT_SUCCESS;
    } catch (const std::exception &error) {
        report(std::string("Exception: ") + error.what());
    } catch (...) {
        report("Unknown exception");
    }
    return EXIT_FAILURE;
}
