#pragma once

#include <util/export.h>
#include <util/string_type.h>

#include <memory>
#include <new>
#include <string_view>

namespace Zq {

/// A text in 16 bytes: up to 15 characters in place, a longer one on the heap. Beside the text it
/// keeps one flag for whoever holds it. It is neither copied nor assigned.
class ZQUTIL_API ShortString {
public:
    static constexpr std::size_t capacity = 15;

    explicit ShortString(std::string_view text = {}, bool flag = false) : tag_(flag ? flag_bit : 0)
    {
        if (text.size() > capacity) {
            put_on_heap(text);
        } else {
            text.copy(chars_, text.size());
            tag_ |= static_cast<unsigned char>(text.size());
        }
    }

    ShortString(const ShortString &) = delete;
    ShortString &operator=(const ShortString &) = delete;

    ~ShortString()
    {
        if (on_heap())
            drop_heap();
    }

    std::string_view view() const noexcept
    {
        return on_heap() ? std::string_view(*heap()) : std::string_view(chars_, tag_ & size_bits);
    }
    String str() const { return String(view()); }
    bool flag() const noexcept { return tag_ & flag_bit; }

private:
    using Heap = std::unique_ptr<const String>;
    static constexpr unsigned char size_bits = 0x0f, heap_bit = 0x10, flag_bit = 0x20;

    void put_on_heap(std::string_view text);
    void drop_heap() noexcept;
    bool on_heap() const noexcept { return tag_ & heap_bit; }
    const Heap &heap() const noexcept
    {
        return *std::launder(reinterpret_cast<const Heap *>(chars_));
    }

    // The characters, or the Heap that owns them.
    alignas(Heap) char chars_[capacity];
    unsigned char tag_;
};

} // namespace Zq
