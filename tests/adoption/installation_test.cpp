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

TEST_F(Installation, ServesPkgConfigWithTheQuickstartsOwnScript)
{
    // The search path as the README sets it, and no LD_LIBRARY_PATH: the program must find the
    // libraries by the runtime path that the script gives it.
    const std::string output =
        run("env -u LD_LIBRARY_PATH CXX='" CXX "' PKG_CONFIG_PATH=\"$PWD/moved/" LIB_DIR
            "/pkgconfig\" source/build-with-pkg-config");
    EXPECT_EQ(output, "Emma by Jane Austen\n");
}

} // namespace
