// Code in the documents is quoted from files that the build uses, so it cannot go stale.
// The line before a fenced block names the file:  <!-- from: examples/quickstart/main.cpp -->

#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct CodeBlock {
    std::string language;
    std::string source; ///< Empty if the block names none.
    std::string code;
};

std::vector<CodeBlock> code_blocks(const fs::path &document)
{
    const std::regex mark(R"(\s*<!-- from: (\S+) -->\s*)"), fence(R"(\s*```(\S*)\s*)");
    std::vector<CodeBlock> blocks;
    std::ifstream in(document);
    std::string source;
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, match, mark)) {
            source = match[1];
        } else if (std::regex_match(line, match, fence)) {
            blocks.push_back({match[1], std::exchange(source, {}), {}});
            while (std::getline(in, line) && !std::regex_match(line, fence))
                blocks.back().code += line + '\n';
        }
    }
    return blocks;
}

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

} // namespace
