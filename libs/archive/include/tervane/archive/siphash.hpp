#pragma once
// SipHash-1-3 with both keys 0 (one compression round, three finalisation rounds), the keyed
// hash behind archive cache keys and temporary names.

#include <cstdint>
#include <string_view>

namespace tervane::archive {

std::uint64_t siphash13(std::string_view bytes);

}  // namespace tervane::archive
