#pragma once
// The one-time import of the former product's data: what it did, step by step, and the summary
// line the start-up logs.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "tervane/core/json_fwd.hpp"

namespace tervane::desktop {

struct MigrationReport {
    std::vector<std::string> sources;  // the config folder of each present legacy root
    std::vector<std::string> notes;    // one per step that imported something
    std::vector<std::string> warnings;
    bool changed = false;

    bool operator==(const MigrationReport&) const = default;
};

struct NothingImported {};
struct StepNote {
    std::string text;
};
struct StepFailure {
    std::string text;
};
using StepOutcome = std::variant<NothingImported, StepNote, StepFailure>;

void record_step(MigrationReport& report, const StepOutcome& outcome, std::string_view label);

std::string format_migration_report(const MigrationReport& report);

// The writers of every step: a whole file replaced through a temporary file beside it, and a
// JSON value as two-space pretty text with a final line feed. The failure text, or empty.
std::string write_file_via_tmp(const std::filesystem::path& path, std::string_view bytes);
std::string write_json_file_pretty(const std::filesystem::path& path, const core::json::Value& value);

}  // namespace tervane::desktop
