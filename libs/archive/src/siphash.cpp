/*
 * Computes a 64-bit SipHash with one round per eight-byte block and three final rounds. The feed
 * helpers append fields to a byte string in a fixed layout, which can then be hashed and printed
 * as hex.
 */
#include "tervane/archive/siphash.hpp"

#include <fmt/format.h>

#include <bit>

namespace tervane::archive {
namespace {

struct State {
    // "somepseudorandomlygeneratedbytes" with both keys 0.
    std::uint64_t v0 = 0x736f6d6570736575ULL;
    std::uint64_t v1 = 0x646f72616e646f6dULL;
    std::uint64_t v2 = 0x6c7967656e657261ULL;
    std::uint64_t v3 = 0x7465646279746573ULL;

    void round() {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    void compress(std::uint64_t block) {
        v3 ^= block;
        round();
        v0 ^= block;
    }
};

// Gives the same number on every byte order; callers pass at most eight bytes, as a longer shift
// would be undefined.
std::uint64_t load_le(std::string_view bytes) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

}  // namespace

std::uint64_t siphash13(std::string_view bytes) {
    State state;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) state.compress(load_le(bytes.substr(at, 8)));
    // The last block holds the 0 to 7 bytes left over, with the length's low byte on top. An
    // eight-byte input leaves no tail, so this block is just 8 << 56.
    state.compress(load_le(bytes.substr(at)) | static_cast<std::uint64_t>(bytes.size() & 0xFF) << 56);
    state.v2 ^= 0xFF;
    for (int i = 0; i < 3; ++i) state.round();
    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

void feed_text(std::string& fed, std::string_view text) {
    fed += text;
    // 0xFF never occurs in UTF-8, so "ab", "c" and "a", "bc" feed different bytes.
    fed += '\xFF';
}

void feed_u64(std::string& fed, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) fed += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Zero-padded to a constant 16 digits: 255 becomes "00000000000000ff".
std::string hash_hex(std::uint64_t hash) { return fmt::format("{:016x}", hash); }

}  // namespace tervane::archive
