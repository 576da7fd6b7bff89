#include <util/short_string.h>

namespace Zq {

static_assert(sizeof(ShortString) == 16);

ShortString::ShortString(std::string_view text, bool flag) : tag_(flag ? flag_bit : 0)
{
    if (text.size() <= capacity) {
        text.copy(chars_, text.size());
        tag_ |= static_cast<unsigned char>(text.size());
    } else {
        new (chars_) Heap(std::make_unique<const String>(text));
        tag_ |= heap_bit;
    }
}

ShortString::~ShortString()
{
    if (on_heap())
        std::destroy_at(std::launder(reinterpret_cast<Heap *>(chars_)));
}

} // namespace Zq
