/*
 * Parses, prints and orders semantic versions. parse_semver cuts the text at its build and
 * pre-release marks, checks each piece with the helpers above it, and returns either a filled
 * SemVer or a message about the offending piece. semver_text joins the same fields back together,
 * and compare_semver orders two versions field by field, down to the build identifiers. Numeric
 * identifiers stay text, so no integer type bounds their length, while the three core numbers must
 * fit 64 bits.
 */
#include "tervane/core/semver.hpp"

#include <algorithm>
#include <charconv>
#include <tuple>

namespace tervane::core {
namespace {

// An empty text is not a number, so after a yes the callers may use front() and size() - 1 freely.
bool is_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

Expected<std::uint64_t, std::string> parse_core_number(std::string_view text, std::string_view what) {
    if (!is_digits(text)) return unexpected("invalid " + std::string(what) + " number `" + std::string(text) + "`");
    // A lone 0 is a valid number, so only longer texts are held to the rule: 0 passes, 01 fails.
    if (text.size() > 1 && text.front() == '0')
        return unexpected("leading zero in " + std::string(what) + " number `" + std::string(text) + "`");
    std::uint64_t value = 0;
    const auto [end, failed] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The text is all digits here, so what remains to catch is overflow: 18446744073709551615
    // fits, one more does not.
    if (failed != std::errc() || end != text.data() + text.size())
        return unexpected(std::string(what) + " number `" + std::string(text) + "` is too large");
    return value;
}

// Yields one part more than there are dots, empty parts included: 1..2 gives 1, an empty part and
// 2, and an empty text gives one empty part. The callers rely on this to refuse stray dots and
// missing text. The parts are views into the caller's text.
std::vector<std::string_view> split_dots(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

// Pre-release numbers may not start with a zero; build identifiers may.
Expected<std::vector<std::string>, std::string> parse_identifiers(std::string_view text, std::string_view what,
                                                                  bool numbers_without_zero) {
    std::vector<std::string> identifiers;
    for (const auto part : split_dots(text)) {
        if (part.empty()) return unexpected("empty identifier in " + std::string(what));
        if (!std::all_of(part.begin(), part.end(), is_identifier_char))
            return unexpected("invalid character in " + std::string(what) + " identifier `" + std::string(part) + "`");
        // Only all-digit identifiers fall under the zero rule: 01 is refused where 0 and 01a pass.
        if (numbers_without_zero && is_digits(part) && part.size() > 1 && part.front() == '0')
            return unexpected("leading zero in " + std::string(what) + " identifier `" + std::string(part) + "`");
        identifiers.emplace_back(part);
    }
    return identifiers;
}

// Numeric identifiers by value (any length), before alphanumeric ones, which compare byte-wise.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
    const bool a_number = is_digits(a);
    const bool b_number = is_digits(b);
    if (a_number && b_number) {
        // Build identifiers may carry leading zeros, which must not count. One digit is kept: for
        // 000 the search finds nothing, size() - 1 is the smaller value, and 0 remains. So 007 and
        // 7 compare equal.
        a.remove_prefix(std::min(a.find_first_not_of('0'), a.size() - 1));
        b.remove_prefix(std::min(b.find_first_not_of('0'), b.size() - 1));
        // Without leading zeros the longer number is the larger one, and equal lengths order as
        // text: 9 < 10 by length, 19 < 21 by the first digit.
        if (a.size() != b.size()) return a.size() <=> b.size();
        return a.compare(b) <=> 0;
    }
    if (a_number != b_number) return a_number ? std::strong_ordering::less : std::strong_ordering::greater;
    return a.compare(b) <=> 0;
}

std::strong_ordering compare_identifiers(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i)
        if (const auto order = compare_identifier(a[i], b[i]); order != 0) return order;
    // When all shared identifiers are equal, the longer list ranks higher: alpha < alpha.1.
    return a.size() <=> b.size();
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text.push_back('.');
        text.append(part);
    }
    return text;
}

}  // namespace

Expected<SemVer, std::string> parse_semver(std::string_view text) {
    SemVer version;
    std::string_view rest = text;
    // The build part is cut off first because it may hold dashes: 1.2.3+a-b has no pre-release. A
    // second plus stays in the build text and is refused there as an invalid character.
    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        auto build = parse_identifiers(rest.substr(plus + 1), "build metadata", false);
        if (!build) return unexpected(std::move(build).error());
        version.build = std::move(build).value();
        rest = rest.substr(0, plus);
    }
    // The first dash ends the core numbers and later ones belong to the identifiers: 1.0.0-x-y has
    // the single identifier x-y.
    if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
        auto pre = parse_identifiers(rest.substr(dash + 1), "pre-release", true);
        if (!pre) return unexpected(std::move(pre).error());
        version.pre_release = std::move(pre).value();
        rest = rest.substr(0, dash);
    }
    const auto numbers = split_dots(rest);
    if (numbers.size() != 3) return unexpected("expected major.minor.patch, found `" + std::string(rest) + "`");
    // One index runs through the parts, the targets and the names, so all three must keep the same
    // order.
    std::uint64_t* targets[] = {&version.major, &version.minor, &version.patch};
    constexpr std::string_view names[] = {"major", "minor", "patch"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto number = parse_core_number(numbers[i], names[i]);
        if (!number) return unexpected(std::move(number).error());
        *targets[i] = *number;
    }
    return version;
}

std::string semver_text(const SemVer& version) {
    std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                       std::to_string(version.patch);
    if (!version.pre_release.empty()) text += "-" + joined(version.pre_release);
    if (!version.build.empty()) text += "+" + joined(version.build);
    return text;
}

std::strong_ordering compare_semver(const SemVer& a, const SemVer& b) {
    if (const auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); order != 0)
        return order;
    // A version without a pre-release ranks above the same version with one.
    if (a.pre_release.empty() != b.pre_release.empty())
        return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    if (const auto order = compare_identifiers(a.pre_release, b.pre_release); order != 0) return order;
    // The build breaks the last tie, and a version without one ranks lowest: 1.0.0 < 1.0.0+1 <
    // 1.0.0+2.
    return compare_identifiers(a.build, b.build);
}

}  // namespace tervane::core
