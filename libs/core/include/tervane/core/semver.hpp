#pragma once
// Semantic versions (major.minor.patch, an optional pre-release and optional build metadata), as
// release tags name them. Ordering follows pre-release precedence and then build metadata, so
// two different texts never compare equal: no build metadata comes before some, and build
// identifiers compare as pre-release ones do.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/expected.hpp"

namespace tervane::core {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release;  // dot-separated identifiers
    std::vector<std::string> build;

    bool operator==(const SemVer&) const = default;
};

// The whole text must be one version; the error names what is wrong.
Expected<SemVer, std::string> parse_semver(std::string_view text);

// The canonical text: "1.4.0-beta.1+build.5".
std::string semver_text(const SemVer& version);

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b);
inline std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) { return compare_semver(a, b); }

}  // namespace tervane::core
