// Code in the documents is quoted from files that the build uses, so it cannot go stale.
// The line before a fenced block names the file:  <!-- from: examples/quickstart/main.cpp -->

#include "code_blocks.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace fs = std::filesystem;

namespace {

// A quotation may be indented differently, and must consist of whole lines.
std::string unindented(const std::string &text)
{
    std::string result = "\n";
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result += line.erase(0, line.find_first_not_of(' ')) + '\n';
    return result;
}

TEST(Documents, QuoteTheirCodeFromTheSourceTree)
{
    const fs::path root = SOURCE_DIR;
    std::vector<fs::path> documents{root / "README.md"};
    for (const auto &entry : fs::directory_iterator(root / "docs"))
        if (entry.path().extension() == ".md")
            documents.push_back(entry.path());

    int quotations = 0;
    for (const fs::path &document : documents) {
        for (const CodeBlock &block : code_blocks(document)) {
            SCOPED_TRACE(document.string() + ":\n" + block.code);
            if (block.source.empty()) {
                EXPECT_NE(block.language, "cpp") << "The block does not name its source.";
                continue;
            }
            const std::string source = unindented(file_text(root / block.source));
            EXPECT_NE(source.find(unindented(block.code)), std::string::npos)
                << "The block does not stand in " << block.source;
            ++quotations;
        }
    }
    EXPECT_GT(quotations, 0);
}

// The shell blocks that the commands test leaves out must be run by CI itself.
TEST(Documents, LeaveToCIOnlyWhatItRuns)
{
    const fs::path root = SOURCE_DIR;
    const std::string ci = unindented(file_text(root / ".ci" / "run"));
    int left_out = 0;
    for (const fs::path &document : documents_in_order(root)) {
        for (const CodeBlock &block : code_blocks(document)) {
            if (!block.run_by_ci)
                continue;
            std::istringstream lines(block.code);
            for (std::string line; std::getline(lines, line);) {
                const std::string command = line.substr(0, line.find(' '));
                EXPECT_NE(ci.find('\n' + command), std::string::npos)
                    << document << ": .ci/run does not run " << command;
                ++left_out;
            }
        }
    }
    EXPECT_GT(left_out, 0);
}

} // namespace
