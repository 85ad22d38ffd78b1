/*
 * Builds a zip of version facts, settings and log heads in the diagnostics folder. The entries are
 * gathered in memory first and written in one call, so a log that cannot be read ends the export
 * before the archive is begun. One settings snapshot feeds the whole export, including the choice
 * to redact, which keeps its parts consistent when the settings change meanwhile.
 */
#include "diagnostics/diagnostics_export.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "logging/log_redaction.hpp"
#include "settings/app_identity.hpp"
#include "tervane/archive/zip_entries_writer.hpp"
#include "tervane/core/file_descriptor.hpp"
#include "tervane/core/io_error.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/log.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/core/text_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {

// versions.json: who made the archive, from one settings snapshot.
struct VersionInfo {
    std::string app_name;
    std::string app_version;
    std::string bundle_id;
    std::uint32_t schema_version = 0;
    std::string os;
    std::string arch;
    bool portable = false;
    std::string log_level;
    std::string developer;
    std::string portfolio_url;
    std::string website_url;
    std::string license;
    // Taken from the settings, unlike the identity fields around it, which are constants of the
    // program.
    std::string github_repository;
    // The same number that stands in the archive's file name.
    std::uint64_t generated_at_ms = 0;
};

}  // namespace tervane::desktop

namespace tervane::core::json {

// The table has to come before versions_json, whose to_pretty call needs it; hence the break
// between the two desktop namespace blocks.
template <>
struct Fields<desktop::VersionInfo> {
    using T = desktop::VersionInfo;
    static constexpr std::string_view name = "VersionInfo";
    static constexpr auto list = std::tuple{
        field("appName", &T::app_name),
        field("appVersion", &T::app_version),
        field("bundleId", &T::bundle_id),
        field("schemaVersion", &T::schema_version),
        field("os", &T::os),
        field("arch", &T::arch),
        field("portable", &T::portable),
        field("logLevel", &T::log_level),
        field("developer", &T::developer),
        field("portfolioUrl", &T::portfolio_url),
        field("websiteUrl", &T::website_url),
        field("license", &T::license),
        field("githubRepository", &T::github_repository),
        field("generatedAtMs", &T::generated_at_ms),
    };
};
template struct Codec<desktop::VersionInfo>;
template struct Codec<desktop::DiagnosticsExportResult>;

}  // namespace tervane::core::json

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;

core::TervaneError io_failure(const std::error_code& failed, const fs::path& where) {
    return core::error_from_io(core::io_error_from_std(failed), where.string());
}

// Designated initializers must follow the order in which the struct declares its members, so a new
// field goes in at the same place in both, and in the Fields table to reach the JSON.
std::string versions_json(const Settings& settings, const core::AppDirectories& dirs, std::uint64_t now_ms) {
    return core::json::to_pretty(VersionInfo{
        .app_name = std::string(kProductName),
        .app_version = std::string(program_version()),
        .bundle_id = std::string(kBundleId),
        .schema_version = settings.schema_version,
        .os = std::string(kOperatingSystem),
        .arch = std::string(kArchitecture),
        .portable = dirs.portable,
        .log_level = settings.advanced.log_level,
        .developer = std::string(kDeveloper),
        .portfolio_url = std::string(kPortfolioUrl),
        .website_url = std::string(kWebsiteUrl),
        .license = std::string(kLicense),
        .github_repository = settings.updates.repository,
        .generated_at_ms = now_ms,
    });
}

// The log files to archive, in byte order of their names: regular files whose name is valid
// UTF-8 and holds ".log". A folder that cannot be listed gives none.
std::vector<fs::path> chosen_logs(const fs::path& logs) {
    auto listed = core::list_dir_filtered(logs);
    if (!listed) return {};
    std::vector<fs::path> chosen;
    for (auto& file : *listed) {
        const std::string name = file.filename().string();
        // The match is anywhere in the name, so a rotated "app.log.1" is taken and "app.txt" is
        // not. The name later becomes an entry name inside the zip.
        if (core::is_valid_utf8(name) && name.find(".log") != std::string::npos) chosen.push_back(std::move(file));
    }
    // A directory listing comes in no promised order; sorting gives the same entry order for the
    // same files.
    std::sort(chosen.begin(), chosen.end(),
              [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); });
    return chosen;
}

// At most the first kDiagnosticsLogMaxBytes of the file; the writer may still be appending.
core::Result<std::string> read_log_head(const fs::path& file) {
    TRY(auto fd, core::open_regular_file(file, O_RDONLY | O_CLOEXEC));
    // The buffer is allocated at the full limit at once, which also bounds the loop: a log that
    // keeps growing cannot extend the read.
    std::string bytes(kDiagnosticsLogMaxBytes, '\0');
    std::size_t filled = 0;
    // A read may return fewer bytes than asked, so the loop goes on until the buffer is full or
    // the file ends. For a 10-byte log the first read brings 10, the next 0, and `filled` stays
    // 10.
    while (filled < bytes.size()) {
        const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
        // A signal interrupted the call before any data came; the same read is tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return core::fail(core::error_from_errno(errno, file.string()));
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // Without the cut, a short log would be padded with zero bytes up to the limit.
    bytes.resize(filled);
    return bytes;
}

// A nonzero system_error is an errno value and gets the usual I/O error; otherwise the writer's
// own text becomes the detail of an internal error.
core::TervaneError zip_failure(const archive::ZipWriteFailure& failure, const fs::path& archive_path) {
    if (failure.system_error != 0) return core::error_from_errno(failure.system_error, archive_path.string());
    auto error = core::new_tervane_error(core::ErrorCode::Internal, "Failed to write diagnostics archive.");
    error.detail = failure.text;
    error.location = archive_path.string();
    return error;
}

}  // namespace

// Blank text becomes empty and not the marker, so a reader can still tell a setting that was never
// filled in from one that is hidden.
std::string redact_setting_text(std::string_view text) {
    return core::is_blank(text) ? std::string() : std::string(kRedactedText);
}

// Works on its own copy, so the caller's snapshot keeps the real values. With redaction off, the
// settings pass through unchanged.
Settings diagnostics_settings(Settings settings) {
    if (!settings.advanced.redact_paths) return settings;
    settings.preview.libreoffice_path = redact_setting_text(settings.preview.libreoffice_path);
    settings.integrations.terminal_override = redact_setting_text(settings.integrations.terminal_override);
    // Each location is replaced in place, so the number of indexed locations still shows: three
    // folders become three markers.
    for (auto& location : settings.search.indexed_locations) location = std::string(kRedactedText);
    return settings;
}

core::Result<DiagnosticsExportResult> export_diagnostics_command(const core::AppDirectories& dirs,
                                                                 const SettingsStore& settings,
                                                                 const core::Clock& clock) {
    const Settings snapshot = settings.snapshot();
    if (auto created = core::create_app_directories(dirs); !created)
        return core::fail(core::error_from_io(created.error(), dirs.data.string()));
    const fs::path folder = dirs.data / kDiagnosticsFolder;
    std::error_code failed;
    fs::create_directories(folder, failed);
    if (failed) return core::fail(io_failure(failed, folder));
    // A clock before the epoch is raised to 0 before the cast; -1 would otherwise turn into
    // 18446744073709551615 in the file name and in versions.json.
    const auto now_ms = static_cast<std::uint64_t>(std::max<std::int64_t>(clock.now_epoch_ms(), 0));
    const fs::path archive_path = folder / ("tervane-diagnostics-" + std::to_string(now_ms) + ".zip");

    std::vector<archive::ZipMemoryEntry> entries;
    entries.push_back({"versions.json", versions_json(snapshot, dirs, now_ms)});
    entries.push_back({"settings.json", write_settings_pretty(diagnostics_settings(snapshot))});
    const bool redact = snapshot.advanced.redact_paths;
    for (const auto& log : chosen_logs(dirs.logs)) {
        TRY(std::string bytes, read_log_head(log));
        // Redaction sees the text after the cut to the size limit. Without redaction the bytes are
        // moved, which spares a second copy of a large log.
        entries.push_back({"logs/" + log.filename().string(), redact ? redact_paths_in_text(bytes) : std::move(bytes)});
    }
    if (auto written = archive::write_zip_entries(archive_path, entries); !written)
        return core::fail(zip_failure(written.error(), archive_path));

    // The size is only reported. If it cannot be read, the export still succeeds with 0 bytes,
    // since the archive is already written. The file count includes the two JSON entries: three
    // logs give 5.
    const auto size = fs::file_size(archive_path, failed);
    DiagnosticsExportResult result{
        .path = archive_path.string(), .files = entries.size(), .bytes = failed ? 0 : static_cast<std::uint64_t>(size)};
    core::log_info(
        "tervane_desktop_lib::diagnostics", "diagnostics exported",
        {core::log_path("path", result.path), core::log_number("files", static_cast<std::int64_t>(result.files)),
         core::log_number("bytes", static_cast<std::int64_t>(result.bytes))});
    return result;
}

}  // namespace tervane::desktop
