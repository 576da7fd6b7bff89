// The quickstart, built as a user's own project against an installation.

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

namespace {

class Installation : public testing::Test {
protected:
    // Moving the prefix shows up any absolute path in what was installed.
    void SetUp() override
    {
        run("'" CMAKE "' --install '" BUILD_DIR "' --prefix installed && mv installed moved");
        run("cp -r '" QUICKSTART "' source");
    }

    std::string run(const std::string &command) const
    {
        const CommandResult result = folder.run(command);
        EXPECT_EQ(result.exit_code, 0) << command << '\n' << result.out << result.err;
        return result.out;
    }

    ScratchFolder folder;
};

TEST_F(Installation, ServesACMakeProjectAndFollowsItsSchema)
{
    run("CXX='" CXX "' '" CMAKE "' -S source -B build -DCMAKE_PREFIX_PATH=\"$PWD/moved\"");
    run("'" CMAKE "' --build build");
    EXPECT_EQ(run("build/quickstart"), "Emma by Jane Austen\n");

    std::string schema = folder.read("source/schema.xml");
    schema.insert(schema.find("</schema>"), "<table name='shelf' class='Shelf'>"
                                            "<column name='id' type='longint'/></table>");
    folder.write("source/schema.xml", schema);
    run("'" CMAKE "' --build build && build/quickstart");
    EXPECT_EQ(run("sqlite3 library.db 'SELECT count(*) FROM shelf'"), "0\n");
}

TEST_F(Installation, ServesPkgConfig)
{
    const std::string variables =
        "export CXX='" CXX "' PKG_CONFIG_PATH=moved/" LIB_DIR "/pkgconfig";
    const std::string output = run(variables + R"sh(
        set -e
        mkdir domain
        "$(pkg-config --variable=zqorm_gen zqorm)" --domain source/schema.xml domain
        "$CXX" -std=c++17 -I. source/main.cpp domain/*.cpp $(pkg-config --cflags --libs zqorm)
        LD_LIBRARY_PATH=$(pkg-config --variable=libdir zqorm) ./a.out
    )sh");
    EXPECT_EQ(output, "Emma by Jane Austen\n");
}

} // namespace
