#include "support/scratch_folder.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace {

/// The parameter is a compiler with its choice of standard.
class Compiler : public testing::TestWithParam<std::string> {
protected:
    void expect_success(const std::string &command) const
    {
        const CommandResult result = folder.run(command);
        EXPECT_EQ(result.exit_code, 0) << command << '\n' << result.err;
    }

    void generate() const { expect_success("'" ZQORM_GEN "' --domain '" SCHEMA "' . ''"); }

    void insert_before(const std::string &file, const std::string &place, const std::string &text)
    {
        std::string content = folder.read(file);
        folder.write(file, content.insert(content.rfind(place), text));
    }

    ScratchFolder folder;
};

TEST_P(Compiler, AcceptsEditedAndRegeneratedClassesWithoutAWarning)
{
    generate();
    insert_before("Node.h", "};", "    bool is_leaf();\n");
    insert_before("Node.cpp", "} // end namespace",
                  "bool Node::is_leaf() { return children.size() == 0; }\n");
    generate();

    EXPECT_THAT(folder.read("Node.cpp"), testing::HasSubstr("bool Node::is_leaf()"));
    expect_success(GetParam() + " -Wall -Wextra -Wpedantic -Werror -I'" INCLUDE_DIR "' -c *.cpp");
}

std::string test_name(const testing::TestParamInfo<std::string> &info)
{
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '+', 'x');
    return name.replace(name.find(" -std="), 6, "_");
}

INSTANTIATE_TEST_SUITE_P(GeneratedCode, Compiler,
                         testing::Values("g++ -std=c++17", "g++ -std=c++20", "clang++ -std=c++17",
                                         "clang++ -std=c++20"),
                         test_name);

} // namespace
