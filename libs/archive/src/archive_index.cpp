/*
 * Turns an archive's directory into an index of rows with paths kept inside the destination, and
 * refuses archives beyond the limits. build_archive_index has the format's reader collect the
 * rows, maps paths to them and then checks the limits over the whole list. push_index_entry makes
 * one row from one raw entry and keeps the running total, the warnings and the encryption mark in
 * the IndexRows it is given. check_index_limits does not rely on that total but sums the rows
 * itself.
 */
#include "tervane/archive/archive_index.hpp"

#include <algorithm>
#include <limits>

#include "format_readers.hpp"
#include "tervane/archive/archive_location.hpp"
#include "tervane/archive/seven_zip_program.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::archive {
namespace {

struct ExtensionKind {
    std::string_view extension;
    std::string_view kind;
};

// Lower case and without the dot, as kind_of compares them with the lowered text after the last
// dot.
constexpr ExtensionKind kLinkKinds[] = {
    {"desktop", "Link"},
    {"lnk", "Shortcut"},
    {"url", "Internet Shortcut"},
};

// The entry's own flags come before its name, so a folder called "a.zip" stays a Folder. Only the
// last extension counts for links: "site.URL" is an Internet Shortcut, "site.url.txt" a File.
std::string kind_of(const RawArchiveEntry& raw, std::string_view name) {
    if (raw.is_dir) return "Folder";
    if (raw.is_symlink) return "Symbolic link";
    const std::string lowered = core::ascii_lower(name);
    if (has_archive_extension(lowered)) return std::string(archive_format_label(archive_format_by_name(lowered)));
    if (const auto dot = lowered.rfind('.'); dot != std::string::npos)
        for (const auto& link : kLinkKinds)
            if (std::string_view(lowered).substr(dot + 1) == link.extension) return std::string(link.kind);
    return "File";
}

// Tests before adding, as an unsigned sum would wrap to a small number. Were the maximum 255, then
// 250 + 10 would find 250 > 245 and give 255.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

core::TervaneError unsafe(const std::string& message, std::string_view detail) {
    auto error = core::new_tervane_error(core::ErrorCode::ArchiveUnsafe, message);
    error.detail = std::string(detail);
    return error;
}

// Only the 7z and RAR readers take the password, and only RAR the environment. A GZ file is read
// without an entry limit.
core::Result<IndexRows> read_rows(const std::filesystem::path& path, ArchiveFormat format,
                                  const std::optional<std::string>& password, std::size_t entry_limit,
                                  const core::Environment& environment) {
    switch (format) {
        case ArchiveFormat::zip: return index_zip_archive(path, entry_limit);
        case ArchiveFormat::tar: return index_tar_archive(path, false, entry_limit);
        case ArchiveFormat::tar_gz: return index_tar_archive(path, true, entry_limit);
        case ArchiveFormat::gz: return index_gz_file(path);
        case ArchiveFormat::seven_z: return index_seven_z_archive(path, password, entry_limit);
        case ArchiveFormat::rar: return index_rar_archive(path, password, entry_limit, environment);
        case ArchiveFormat::unknown: break;
    }
    return core::fail(core::with_location(unsupported_format_error(format), path.native()));
}

}  // namespace

core::TervaneError too_many_entries_error(std::optional<std::uint64_t> count) {
    auto error = core::new_tervane_error(core::ErrorCode::ArchiveUnsafe, kTooManyEntriesMessage);
    if (count) error.detail = "entries=" + std::to_string(*count);
    return error;
}

bool warning_reports_lost_entry(std::string_view warning) {
    return std::ranges::any_of(kLostEntryWarnings, [&](std::string_view lost) { return warning.starts_with(lost); });
}

// Begins with the first of kLostEntryWarnings, which is how warning_reports_lost_entry recognises
// it; a changed beginning would hide the loss from that test.
std::string archive_damage_warning(std::string_view last_entry) {
    if (last_entry.empty()) return std::string(kLostEntryWarnings[0]) + "before its first entry.";
    return std::string(kLostEntryWarnings[0]) + "after '" + std::string(last_entry) + "'.";
}

void push_index_entry(IndexRows& out, RawArchiveEntry raw) {
    auto normalized = normalize_entry_path(raw.raw_name);
    // An entry with nothing left of its path gets no row. A folder is dropped silently, anything
    // else with a warning.
    if (normalized.path.empty()) {
        if (!raw.is_dir) out.warnings.push_back("Skipped archive entry with an empty name: " + raw.raw_name);
        return;
    }
    // The cap looks at all warnings so far, not just those of this kind. Past it only the text is
    // left out: the row is still added, with path_changed set.
    if (normalized.changed && out.warnings.size() <= kUnsafePathWarningCap)
        out.warnings.push_back("Unsafe archive path normalized to stay inside the destination: " + raw.raw_name +
                               " -> " + normalized.path);
    ArchiveIndexEntry row;
    const auto slash = normalized.path.rfind('/');
    row.name = slash == std::string::npos ? normalized.path : normalized.path.substr(slash + 1);
    // The name and kind must be taken before the next line moves the path away.
    row.kind = kind_of(raw, row.name);
    row.path = std::move(normalized.path);
    row.path_changed = normalized.changed;
    row.packed_size = raw.packed_size;
    row.modified_ms = raw.modified_ms;
    row.link_target = std::move(raw.link_target);
    row.mode = raw.mode;
    row.header_offset = raw.header_offset;
    row.size = raw.size;
    row.is_dir = raw.is_dir;
    row.is_symlink = raw.is_symlink;
    row.is_hardlink = raw.is_hardlink;
    row.is_special = raw.is_special;
    row.encrypted = raw.encrypted;
    // Folder sizes stay out of the total, as they do in check_index_limits.
    if (!row.is_dir) out.total_uncompressed = saturating_add(out.total_uncompressed, row.size);
    out.has_encrypted_entries = out.has_encrypted_entries || row.encrypted;
    out.rows.push_back(std::move(row));
}

// How many earlier rows share this row's path: for paths a, b, a the third row gives 1. The row is
// found by its address, so it must be an element of index.rows; a copy gives 0.
std::size_t occurrence_of(const ArchiveIndex& index, const ArchiveIndexEntry& row) {
    const auto* first = index.rows.data();
    if (index.rows.empty() || &row < first || &row >= first + index.rows.size()) return 0;
    return static_cast<std::size_t>(
        std::count_if(first, &row, [&](const ArchiveIndexEntry& earlier) { return earlier.path == row.path; }));
}

core::Result<void> check_index_limits(const std::vector<ArchiveIndexEntry>& rows) {
    if (rows.size() > kMaxArchiveEntries) return core::fail(too_many_entries_error(rows.size()));
    std::uint64_t total = 0;
    for (const auto& row : rows) {
        if (row.is_dir) continue;
        if (row.size > kMaxEntrySize)
            return core::fail(
                unsafe("The archive entry '" + row.name + "' is too large to extract safely.", "size-limit"));
        // Entries without a packed size, or with 0, have no ratio to test; in 7z that is each file
        // after the first of its folder. The division drops the remainder, so a ratio must exceed
        // the limit by a whole step to be refused.
        if (row.packed_size && *row.packed_size != 0 && row.size > kRatioCheckedSize &&
            row.size / *row.packed_size > kMaxCompressionRatio)
            return core::fail(
                unsafe("The archive entry '" + row.name + "' expands suspiciously (possible archive bomb).",
                       "compression-ratio"));
        // No overflow: at most 200000 rows of at most 64 GiB each.
        total += row.size;
        // Tested after each addition, so the first row to pass the limit ends the loop. The sum
        // cannot wrap only because the row count and this row's size were checked before it.
        if (total > kMaxTotalUncompressed)
            return core::fail(
                unsafe("The archive's total uncompressed size exceeds the safety limit.", "total-size-limit"));
    }
    return {};
}

core::Result<ArchiveIndex> build_archive_index(const std::filesystem::path& archive_path, ArchiveFormat format,
                                               const std::optional<std::string>& password, std::size_t entry_limit,
                                               const core::Environment& environment) {
    // An empty password counts as none, so the readers see a single form of "not given".
    const auto given = password && !password->empty() ? password : std::nullopt;
    TRY(auto collected, read_rows(archive_path, format, given, entry_limit, environment));
    ArchiveIndex index;
    index.archive_path = archive_path;
    index.format = format;
    index.rows = std::move(collected.rows);
    index.warnings = std::move(collected.warnings);
    index.total_uncompressed = collected.total_uncompressed;
    index.has_encrypted_entries = collected.has_encrypted_entries;
    index.gzip_access = std::move(collected.gzip_access);
    index.read_by_libarchive = collected.read_by_libarchive;
    index.path_to_row.reserve(index.rows.size());
    // try_emplace keeps the first row of a repeated path: for a, b, a the map holds a at 0 and b
    // at 1. The third row stays in the list but is not found by its path.
    for (std::size_t i = 0; i < index.rows.size(); ++i) index.path_to_row.try_emplace(index.rows[i].path, i);
    TRY_VOID(check_index_limits(index.rows));
    return index;
}

}  // namespace tervane::archive
