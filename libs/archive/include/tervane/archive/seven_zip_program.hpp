#pragma once
// RAR archives through an installed 7-Zip run as a child: finding the program, its command lines
// (a password only ever on its standard input), its technical listing turned into index rows,
// one entry streamed from its standard output, and its failures told apart by their texts.

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/archive/archive_index.hpp"
#include "tervane/archive/entry_extraction.hpp"
#include "tervane/core/environment.hpp"
#include "tervane/core/error.hpp"

namespace tervane::archive {

// A listing that takes longer is stuck (7-Zip waiting on something that never comes).
inline constexpr std::chrono::milliseconds kSevenZipListingTimeLimit = std::chrono::minutes(2);
// Room for the technical listing of an archive at the entry limit.
inline constexpr std::size_t kSevenZipListingOutputLimit = 256u << 20;

// TERVANE_7ZIP when it names an executable regular file, else 7zz, 7z, 7za in each PATH folder.
// Looked up afresh on every call.
std::optional<std::filesystem::path> find_7zip(const core::Environment& environment);

// PROVIDER_UNSUPPORTED "RAR archives require 7-Zip to be installed." (install-7zip).
core::TervaneError install_7zip_error();

// One property block of `7z l -slt` after the line of dashes, keys as 7-Zip writes them.
using SevenZipRecord = std::map<std::string, std::string, std::less<>>;
std::vector<SevenZipRecord> parse_7zip_technical_listing(std::string_view output);
// A record as an index entry; none without "Path" or "Folder".
std::optional<RawArchiveEntry> raw_entry_of_7zip_record(const SevenZipRecord& record);

// The argument vectors after the program: no password text ever appears in them.
std::vector<std::string> seven_zip_listing_arguments(const std::string& archive, bool password_given);
std::vector<std::string> seven_zip_extract_arguments(const std::string& archive, const std::string& entry,
                                                     bool password_given);

core::Result<IndexRows> index_rar_archive(const std::filesystem::path& path, const std::optional<std::string>& password,
                                          std::size_t entry_limit, const core::Environment& environment,
                                          std::chrono::milliseconds time_limit = kSevenZipListingTimeLimit);

// The password is the effective one (none when empty); the request gives sink, progress and check.
core::Result<std::uint64_t> extract_rar_entry(const ArchiveIndex& index, const ArchiveIndexEntry& row,
                                              const std::optional<std::string>& password,
                                              const ExtractRequest& request);

}  // namespace tervane::archive
