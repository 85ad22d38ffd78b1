/*
 * Collects step outcomes in the report, turns the report into one line of text, and gives the
 * steps their file writers. record_step fills the notes, warnings and changed flag that
 * format_migration_report later reads. The writers signal failure through a non-empty string, so
 * callers test the result for emptiness.
 */
#include "legacy_import/migration_report.hpp"

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::desktop {
namespace {

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out.append(separator);
        out.append(part);
    }
    return out;
}

}  // namespace

// A note is kept as it stands and marks the report as changed; a failure gets the label in front,
// as in "settings: cannot read ...", and NothingImported leaves no trace.
void record_step(MigrationReport& report, const StepOutcome& outcome, std::string_view label) {
    if (const auto* note = std::get_if<StepNote>(&outcome)) {
        report.notes.push_back(note->text);
        report.changed = true;
    } else if (const auto* failure = std::get_if<StepFailure>(&outcome)) {
        report.warnings.push_back(std::string(label) + ": " + failure->text);
    }
}

// Sources A and B with two notes give "migrated legacy data from A, B · note 1; note 2", followed
// by the warnings as a last part if there are any.
std::string format_migration_report(const MigrationReport& report) {
    if (report.sources.empty()) return "no legacy Quellin2 data found";
    std::vector<std::string> parts;
    if (report.changed) {
        parts.push_back("migrated legacy data from " + joined(report.sources, ", "));
        if (!report.notes.empty()) parts.push_back(joined(report.notes, "; "));
    } else {
        parts.push_back("legacy data was already up to date");
    }
    if (!report.warnings.empty()) parts.push_back("warnings: " + joined(report.warnings, "; "));
    return joined(parts, " \u00b7 ");
}

std::string write_file_via_tmp(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code failed;
    // A bare file name has an empty parent path, so there is no folder to create.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), failed);
        if (failed) return "create " + path.parent_path().string() + ": " + failed.message();
    }
    if (auto written = core::write_file_atomically(path, bytes); !written)
        return "replace " + path.string() + ": " + written.error().detail.value_or(written.error().message);
    return {};
}

std::string write_json_file_pretty(const std::filesystem::path& path, const core::json::Value& value) {
    core::json::TextWriter writer(core::json::TextStyle::pretty);
    core::json::write_value(writer, value);
    return write_file_via_tmp(path, writer.take() + "\n");
}

}  // namespace tervane::desktop
