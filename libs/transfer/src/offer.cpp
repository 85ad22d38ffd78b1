/*
 * Checks the paths and sizes a sender offers and works out the names under which the items are
 * stored. validate_relative_path() is the base: the manifest check, the choice of free names and
 * the final path all go through it, so a path is held to the same rules at each step.
 * free_destination_name() picks a name for each top-level item, and resolve_receive_path() then
 * applies that choice to single entries.
 */
#include "tervane/transfer/offer.hpp"
#include "tervane/core/json_record_codec.hpp"

#include <sys/stat.h>

#include <limits>
#include <unordered_set>

#include "tervane/core/unicode_text.hpp"

namespace tervane::transfer {
namespace {

core::Unexpected<core::TervaneError> invalid(std::string_view message) {
    return core::fail(core::ErrorCode::InvalidInput, message);
}

// Refuses control characters and the punctuation that Windows does not allow in names. The test
// needs code points: the range up to 0x9f also covers UTF-8 continuation bytes, so testing bytes
// would refuse ordinary letters such as "À", which is C3 80. The slashes are absent because they
// have already split the path.
bool is_forbidden_char(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return true;
    return c == ':' || c == '"' || c == '*' || c == '<' || c == '>' || c == '?' || c == '|';
}

// Stops at the largest value instead of wrapping: the maximum minus 1, plus 5, gives the maximum.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Something is at the path, a link included: lstat, so a planted link is never followed.
bool occupied(const std::string& destination, const std::string& name) {
    struct stat info{};
    return ::lstat((destination + "/" + name).c_str(), &info) == 0;
}

}  // namespace

// Splits a path into its components or refuses it whole. "docs\a.txt" gives "docs" and "a.txt";
// "a//b" and "a/" fail because they contain an empty component, and ".." fails wherever it stands.
core::Result<std::vector<std::string>> validate_relative_path(std::string_view relative_path) {
    if (relative_path.empty() || relative_path.size() > kMaxRelativePathBytes ||
        relative_path.find('\0') != std::string_view::npos)
        return invalid("The transfer contains an invalid path.");
    std::string text(relative_path);
    // Backslashes become separators before any other test, so "\x" counts as absolute and "a\..\b"
    // is seen to contain "..".
    for (char& c : text)
        if (c == '\\') c = '/';
    if (text.front() == '/') return invalid("The transfer contains an absolute path.");
    // Code points are decoded below; bytes that are not UTF-8 make no safe name.
    if (!core::is_valid_utf8(text)) return invalid("The transfer contains an unsafe file name.");
    std::vector<std::string> components;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('/', start);
        const std::string_view part = std::string_view(text).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return invalid("The transfer contains an unsafe path.");
        if (part.size() > kMaxComponentBytes) return invalid("The transfer contains an unsafe file name.");
        for (const char32_t c : core::code_points(part))
            if (is_forbidden_char(c)) return invalid("The transfer contains an unsafe file name.");
        components.emplace_back(part);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (components.size() > kMaxPathComponents) return invalid("The transfer path is too deep.");
    return components;
}

// Returns the entries indexed by their path as sent, once the manifest agrees with itself. An
// empty offer is refused, as is one whose counts or sizes do not add up.
core::Result<ManifestIndex> validate_offer(const OfferManifest& offer) {
    if (offer.entries.empty() || offer.entries.size() > kMaxOfferEntries)
        return invalid("The transfer offer does not contain any valid items.");
    ManifestIndex index;
    index.reserve(offer.entries.size());
    std::uint64_t sum = 0;
    for (const auto& entry : offer.entries) {
        TRY_VOID(validate_relative_path(entry.relative_path));
        if (entry.is_dir && entry.size != 0) return invalid("The transfer offer contains an invalid folder entry.");
        if (!index.emplace(entry.relative_path, entry).second)
            return invalid("The transfer offer contains duplicate paths.");
        // With wrapping addition, huge sizes could add up to a small total_bytes and pass the
        // comparison below.
        sum = saturating_add(sum, entry.size);
    }
    if (sum != offer.total_bytes || offer.entries.size() != offer.item_count)
        return invalid("The transfer offer sizes do not match its manifest.");
    if (offer.total_bytes > kMaxOfferBytes) return invalid("The transfer offer is too large.");
    return index;
}

// Puts the number before the last extension: "photo.jpg" with 2 becomes "photo (2).jpg" and
// "a.tar.gz" becomes "a.tar (2).gz". A leading dot starts no extension, so ".profile" becomes
// ".profile (2)".
std::string numbered_name(std::string_view name, unsigned number) {
    const std::size_t dot = name.rfind('.');
    const bool split = dot != std::string_view::npos && dot != 0;
    const std::string_view stem = split ? name.substr(0, dot) : name;
    const std::string_view extension = split ? name.substr(dot) : std::string_view();
    return std::string(stem) + " (" + std::to_string(number) + ")" + std::string(extension);
}

// Maps each top-level name in the offer to one that is free in the destination. Entries under the
// same folder share one choice, which keeps the folder together. Nothing is created here.
core::Result<TopLevelNames> free_destination_name(const std::string& destination,
                                                  const std::vector<ManifestEntry>& entries) {
    TopLevelNames names;
    std::unordered_set<std::string> taken;
    const auto is_free = [&](const std::string& candidate) {
        // Names are compared in lower case, since some file systems treat "Photos" and "photos" as
        // one; offered together, the second becomes "photos (2)".
        return !taken.contains(core::to_lower_full(candidate)) && !occupied(destination, candidate);
    };
    for (const auto& entry : entries) {
        TRY(auto components, validate_relative_path(entry.relative_path));
        const std::string& top = components.front();
        if (names.contains(top)) continue;
        std::optional<std::string> chosen;
        if (is_free(top)) chosen = top;
        for (unsigned n = 2; !chosen && n <= kMaxFreeNameNumber; ++n)
            if (auto candidate = numbered_name(top, n); is_free(candidate)) chosen = std::move(candidate);
        if (!chosen) return invalid("Could not choose a free destination name.");
        taken.insert(core::to_lower_full(*chosen));
        names.emplace(top, std::move(*chosen));
    }
    return names;
}

// Only the first component is renamed: with "Photos" mapped to "Photos (2)", "Photos/a.jpg" gives
// "Photos (2)" and "a.jpg". A name missing from the map is kept.
core::Result<std::vector<std::string>> resolve_receive_path(std::string_view relative_path,
                                                            const TopLevelNames& names) {
    TRY(auto components, validate_relative_path(relative_path));
    if (const auto found = names.find(components.front()); found != names.end()) components.front() = found->second;
    return components;
}

}  // namespace tervane::transfer

namespace tervane::core::json {
// Explicit instantiation places the codec's code for the manifest types in this translation unit.
template struct Codec<transfer::ManifestEntry>;
template struct Codec<transfer::OfferManifest>;
}  // namespace tervane::core::json
