#pragma once
// Bounds-checked reads of untrusted bytes: every offset and length is checked in 64 bits before
// a byte is touched, so no sum or product can wrap past the end.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tervane::core {

__extension__ using Unsigned128 = unsigned __int128;

// a × b / c without overflow; none when c is 0 or the quotient does not fit in 64 bits.
inline std::optional<std::uint64_t> multiply_divide(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
    if (c == 0) return std::nullopt;
    const Unsigned128 quotient = Unsigned128{a} * b / c;
    if (quotient > UINT64_MAX) return std::nullopt;
    return static_cast<std::uint64_t>(quotient);
}

class ByteView {
public:
    explicit ByteView(std::string_view bytes) : bytes_(bytes) {}

    std::uint64_t size() const { return bytes_.size(); }
    // [offset, offset + length) lies inside the bytes.
    bool holds(std::uint64_t offset, std::uint64_t length) const {
        return offset <= bytes_.size() && length <= bytes_.size() - offset;
    }
    std::optional<std::string_view> slice(std::uint64_t offset, std::uint64_t length) const {
        if (!holds(offset, length)) return std::nullopt;
        return bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length));
    }
    bool has_text(std::uint64_t offset, std::string_view text) const {
        auto part = slice(offset, text.size());
        return part && *part == text;
    }
    std::optional<std::uint8_t> u8(std::uint64_t offset) const {
        if (!holds(offset, 1)) return std::nullopt;
        return static_cast<std::uint8_t>(bytes_[static_cast<std::size_t>(offset)]);
    }
    std::optional<std::uint16_t> u16(std::uint64_t offset, bool little_endian) const {
        return static_cast<std::optional<std::uint16_t>>(unsigned_at(offset, 2, little_endian));
    }
    std::optional<std::uint32_t> u32(std::uint64_t offset, bool little_endian) const {
        return static_cast<std::optional<std::uint32_t>>(unsigned_at(offset, 4, little_endian));
    }
    std::optional<std::uint32_t> u24(std::uint64_t offset, bool little_endian) const {
        return static_cast<std::optional<std::uint32_t>>(unsigned_at(offset, 3, little_endian));
    }
    std::optional<std::uint64_t> u64(std::uint64_t offset, bool little_endian) const {
        return unsigned_at(offset, 8, little_endian);
    }

private:
    std::optional<std::uint64_t> unsigned_at(std::uint64_t offset, unsigned width, bool little_endian) const {
        if (!holds(offset, width)) return std::nullopt;
        std::uint64_t value = 0;
        for (unsigned i = 0; i < width; ++i) {
            const auto byte = static_cast<std::uint8_t>(bytes_[static_cast<std::size_t>(offset) + i]);
            value |= std::uint64_t{byte} << (8 * (little_endian ? i : width - 1 - i));
        }
        return value;
    }

    std::string_view bytes_;
};

}  // namespace tervane::core
