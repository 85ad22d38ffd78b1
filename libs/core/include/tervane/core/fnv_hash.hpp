#pragma once
// FNV-1a, 64 bits: a fast hash of bytes for identities that must stay the same across runs (file
// copies' checks, cloud root ids). Not for anything an attacker may choose to collide.

#include <cstdint>
#include <string_view>

namespace tervane::core {

inline constexpr std::uint64_t kFnv1aOffset = 0xcbf29ce484222325ULL;
inline constexpr std::uint64_t kFnv1aPrime = 0x100000001b3ULL;

// Continues `hash` over `bytes`; a hash in pieces equals the hash of the whole.
constexpr std::uint64_t fnv1a_64(std::string_view bytes, std::uint64_t hash = kFnv1aOffset) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnv1aPrime;
    }
    return hash;
}

}  // namespace tervane::core
