#include "code_gen/text_template.h"

#include <util/errors.h>

#include <algorithm>

namespace Zq {

namespace {

std::string_view text_of(std::string_view name, Placeholders placeholders)
{
    const auto found = std::find_if(placeholders.begin(), placeholders.end(),
                                    [&](const auto &entry) { return entry.first == name; });
    ZQ_ASSERT(found != placeholders.end());
    return found->second;
}

} // namespace

String expand(std::string_view pattern, Placeholders placeholders)
{
    String text;
    size_t done = pattern.substr(0, 1) == "\n" ? 1 : 0;
    for (size_t open; (open = pattern.find("${", done)) != pattern.npos;) {
        const size_t close = pattern.find('}', open);
        text += pattern.substr(done, open - done);
        text += text_of(pattern.substr(open + 2, close - open - 2), placeholders);
        done = close + 1;
        if (open > 0 && pattern[open - 1] == '\n' && pattern.substr(done, 1) == "\n")
            ++done;
    }
    return text += pattern.substr(done);
}

} // namespace Zq
