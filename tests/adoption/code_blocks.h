#pragma once

// The fenced blocks of a document. The line before a block may name the file that it quotes,
//   <!-- from: examples/quickstart/main.cpp -->
// or say that CI runs its commands itself, as they take long or run the tests:
//   <!-- run by .ci/run -->

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

struct CodeBlock {
    std::string language;
    std::string source; ///< Empty if the block names none.
    bool run_by_ci = false;
    std::string code;
};

inline std::vector<CodeBlock> code_blocks(const std::filesystem::path &document)
{
    const std::regex mark(R"(\s*<!-- (from: (\S+)|run by \.ci/run) -->\s*)"),
        fence(R"(\s*```(\S*)\s*)");
    std::vector<CodeBlock> blocks;
    std::ifstream in(document);
    CodeBlock next;
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, match, mark)) {
            next.source = match[2];
            next.run_by_ci = !match[2].matched;
        } else if (std::regex_match(line, match, fence)) {
            next.language = match[1];
            blocks.push_back(std::exchange(next, {}));
            while (std::getline(in, line) && !std::regex_match(line, fence))
                blocks.back().code += line + '\n';
        }
    }
    return blocks;
}

/// The README, then the guide: the order in which a new user reads them.
inline std::vector<std::filesystem::path> documents_in_order(const std::filesystem::path &root)
{
    return {root / "README.md", root / "docs" / "guide.md"};
}
