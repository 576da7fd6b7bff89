#include <util/short_string.h>

namespace Zq {

static_assert(sizeof(ShortString) == 16);

void ShortString::put_on_heap(std::string_view text)
{
    new (chars_) Heap(std::make_unique<const String>(text));
    tag_ |= heap_bit;
}

void ShortString::drop_heap() noexcept
{
    std::destroy_at(std::launder(reinterpret_cast<Heap *>(chars_)));
}

} // namespace Zq
