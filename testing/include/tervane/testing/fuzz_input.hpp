#pragma once
// What every fuzz target shares: the input as text, and the check of a property that aborts with
// a message, so libFuzzer keeps the input that broke it as a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace tervane::testing {

inline std::string_view fuzz_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline void fuzz_require(bool holds, std::string_view property) {
    if (holds) return;
    std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(property.size()), property.data());
    std::abort();
}

// The input split at NUL bytes, for entry points that take a list of texts (arguments, lines).
inline std::vector<std::string> fuzz_pieces(std::string_view text) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\0', start);
        pieces.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

}  // namespace tervane::testing
