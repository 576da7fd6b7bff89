// The shell blocks of the README and the guide, pasted in order into the login shell of a new user
// on a copy of the source tree: nothing installed under their home, nothing set in the environment.

#include "code_blocks.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

/// The blocks as one script that stops at the first command that fails, and shows each.
std::string commands(const fs::path &root)
{
    std::string script = "set -ex\n";
    for (const fs::path &document : documents_in_order(root))
        for (const CodeBlock &block : code_blocks(document))
            if (block.language == "sh" && !block.run_by_ci)
                script += block.code;
    return script;
}

TEST(Documents, TheirCommandsRunInOrderInAFreshShell)
{
    const fs::path root = SOURCE_DIR;
    const ScratchFolder folder;
    folder.write("commands", commands(root));
    ASSERT_EQ(folder
                  .run("mkdir home source && tar -C '" + root.string() +
                       "' --exclude=./build --exclude=./.git -cf - . | tar -C source -xf -")
                  .exit_code,
              0);

    const CommandResult result = folder.run(
        "cd source && env -i HOME=\"$PWD/../home\" PATH=/usr/bin:/bin bash -l ../commands");
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // The quickstart, by CMake and by pkg-config; then the guide's program.
    const std::string emma = "\nEmma by Jane Austen\n";
    const std::size_t first = result.out.find(emma);
    ASSERT_NE(first, std::string::npos) << result.out;
    EXPECT_NE(result.out.find(emma, first + 1), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nstored at the second attempt: Grace\n"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder.path("home/.local/bin/zqorm_gen")));
    // What the comments beside the generator's commands say that each file includes.
    for (const auto &[file, include] :
         {std::pair{"slash/Client.cpp", "model/Client.h"},
          std::pair{"bare/Client.cpp", "modelClient.h"}, std::pair{"none/Client.cpp", "Client.h"}})
        EXPECT_EQ(folder.run("head -n 1 source/build/guide/" + std::string(file)).out,
                  "#include \"" + std::string(include) + "\"\n")
            << file;
}

} // namespace
