#pragma once
// SipHash-1-3 with both keys 0 (one compression round, three finalisation rounds), the keyed
// hash behind archive cache keys and temporary names.

#include <cstdint>
#include <string>
#include <string_view>

namespace tervane::archive {

std::uint64_t siphash13(std::string_view bytes);

// How keys and names feed it: a text as its bytes and then one byte FF, a number as 8
// little-endian bytes.
void feed_text(std::string& fed, std::string_view text);
void feed_u64(std::string& fed, std::uint64_t value);
// 16 lower-case hexadecimal digits, zero-padded.
std::string hash_hex(std::uint64_t hash);

}  // namespace tervane::archive
