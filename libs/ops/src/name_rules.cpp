#include "tervane/ops/name_rules.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "tervane/core/file_names.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/uuid.hpp"

namespace tervane::ops {
namespace {

constexpr std::string_view kNotAllowedOnWindows = "\"*/:<>?\\|";
constexpr std::string_view kInvalidCharacter = "The name contains an invalid character.";
constexpr std::string_view kTooLong = "The name is too long.";

bool is_reserved_device_name(std::string_view name) {
    const std::string_view base = name.substr(0, name.find('.'));
    std::string upper(base);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
    static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(plain.begin(), plain.end(), upper) != plain.end()) return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

std::size_t utf16_units(std::string_view name) {
    std::size_t units = 0;
    for (char32_t c : core::code_points(name)) units += c > 0xFFFF ? 2 : 1;
    return units;
}

// The random tail of a name once every number is taken: 32 hexadecimal digits, no hyphens.
std::string random_name_tail() {
    std::string uuid = core::new_uuid_v4();
    std::erase(uuid, '-');
    return uuid;
}

}  // namespace

std::pair<std::string, std::optional<std::string>> split_stem_extension(std::string_view name, bool is_folder) {
    if (is_folder) return {std::string(name), std::nullopt};
    auto [stem, extension] = core::split_name_extension(name);
    if (extension.empty()) return {std::move(stem), std::nullopt};
    return {std::move(stem), std::move(extension)};
}

core::Result<void> validate_item_name(std::string_view name, core::PathDialect dialect) {
    using core::ErrorCode;
    if (name.empty()) return core::fail(ErrorCode::NameInvalid, "The name cannot be empty.");
    if (name == "." || name == "..") return core::fail(ErrorCode::NameInvalid, "The name is reserved.");
    if (name.find('\0') != std::string_view::npos) return core::fail(ErrorCode::NameInvalid, kInvalidCharacter);
    if (dialect == core::PathDialect::posix) {
        if (name.find('/') != std::string_view::npos) return core::fail(ErrorCode::NameInvalid, kInvalidCharacter);
        if (name.size() > kHostNameMaxBytes) return core::fail(ErrorCode::NameTooLong, kTooLong);
        return {};
    }
    const bool bad_character = std::any_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || kNotAllowedOnWindows.find(c) != std::string_view::npos;
    });
    if (bad_character)
        return core::fail(ErrorCode::NameInvalid, "The name contains characters that are not allowed on Windows.");
    if (name.back() == ' ' || name.back() == '.')
        return core::fail(ErrorCode::NameInvalid, "Windows names cannot end with a space or a period.");
    if (is_reserved_device_name(name)) return core::fail(ErrorCode::NameInvalid, "The name is reserved on Windows.");
    if (utf16_units(name) >= kNameTooLongUnits) return core::fail(ErrorCode::NameTooLong, kTooLong);
    return {};
}

NameTaken name_taken_in(FileSystem& file_system) {
    return
        [&file_system](const std::filesystem::path& candidate) { return file_system.metadata(candidate).has_value(); };
}

std::filesystem::path unique_sibling_path(const std::filesystem::path& existing, bool is_folder,
                                          const NameTaken& taken) {
    if (!existing.has_filename()) return existing;
    const std::filesystem::path parent = existing.parent_path();
    const auto [stem, extension] = split_stem_extension(existing.filename().string(), is_folder);
    const std::string tail = extension.value_or("");
    for (unsigned n = 1; n <= kLastFreeNameNumber; ++n) {
        std::filesystem::path candidate = parent / fmt::format("{} ({}){}", stem, n, tail);
        if (!taken(candidate)) return candidate;
    }
    return parent / (stem + " (" + random_name_tail() + ")");
}

std::filesystem::path unique_folder_path(const std::filesystem::path& folder, std::string_view name,
                                         const NameTaken& taken) {
    const std::string base(name);
    if (!taken(folder / base)) return folder / base;
    for (unsigned n = 2; n <= kLastFreeNameNumber; ++n) {
        std::filesystem::path candidate = folder / (base + " (" + std::to_string(n) + ")");
        if (!taken(candidate)) return candidate;
    }
    return folder / (base + " (" + random_name_tail() + ")");
}

}  // namespace tervane::ops
