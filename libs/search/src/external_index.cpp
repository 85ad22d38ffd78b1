/*
 * Answers a search by asking the Windows Search index through a PowerShell process. A request
 * enters at run_external_index_search, which settles the connector and whether the host offers it,
 * then goes to run_windows_search_query, which checks the query, runs the script and hands its
 * output to parse_windows_search_output. The script gets query and limit through environment
 * variables and writes one path per line. Nothing is kept between calls: host and clock come in
 * with each one.
 */
#include "tervane/search/external_index.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::search {
namespace {

// The query only ever reaches the statement as one quoted phrase: double quotes become blanks so
// it cannot end the phrase, and single quotes are doubled so it cannot end the string literal.
constexpr std::string_view kWindowsSearchScript = R"ps(
$ErrorActionPreference = 'Stop'
$query = [string]$env:TERVANE_SEARCH_QUERY
$limit = [int]$env:TERVANE_SEARCH_LIMIT
$phrase = $query.Replace('"', ' ').Replace("'", "''")
$connection = New-Object -ComObject ADODB.Connection
$connection.Open("Provider=Search.CollatorDSO;Extended Properties='Application=Windows';")
$statement = "SELECT TOP $limit System.ItemPathDisplay FROM SYSTEMINDEX WHERE CONTAINS('""$phrase""')"
$records = $connection.Execute($statement)
while (-not $records.EOF) {
    $value = $records.Fields.Item(0).Value
    if ($value) { [Console]::Out.WriteLine([string]$value) }
    $records.MoveNext()
}
$records.Close()
$connection.Close()
)ps";

// The C0 range, DEL and the C1 range. Tabs and line breaks are among them, so a query holding one
// inside is refused.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

// The result is at least 1, so a limit of 0 asks for one row; no limit means the default, and a
// larger one is cut to the maximum.
std::uint64_t effective_limit(std::optional<std::uint64_t> limit) {
    return std::clamp<std::uint64_t>(limit.value_or(kExternalDefaultLimit), 1, kExternalMaxLimit);
}

// The last name of a path in either separator, or the whole text when it has none.
std::string leaf_name(std::string_view path) {
    std::string_view rest = path;
    while (!rest.empty() && (rest.back() == '/' || rest.back() == '\\')) rest.remove_suffix(1);
    const auto cut = rest.find_last_of("/\\");
    const std::string_view leaf = cut == std::string_view::npos ? rest : rest.substr(cut + 1);
    return std::string(leaf.empty() || leaf.back() == ':' ? path : leaf);
}

// The size of a file: none for a folder, a link, or what cannot be looked at.
std::optional<std::uint64_t> file_size(const std::string& path) {
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

// Counts code points, not bytes, so the cut never falls inside a character; broken UTF-8 is mended
// before the count.
std::string first_characters(std::string_view text, std::size_t count) {
    const std::u32string points = core::code_points(core::utf8_lossy(text));
    std::string out;
    for (std::size_t i = 0; i < points.size() && i < count; ++i) core::append_utf8(out, points[i]);
    return out;
}

core::TervaneError unavailable(std::string detail) {
    auto error = core::new_tervane_error(core::ErrorCode::ProviderUnsupported, std::string(kWindowsSearchUnavailable));
    error.detail = std::move(detail);
    return error;
}

core::TervaneError failure_of(const core::ProcessOutcome& outcome, const WindowsSearchHost& host) {
    switch (outcome.end) {
        case core::ProcessEnd::timed_out:
            return unavailable("PowerShell did not answer within " + std::to_string(host.time_limit.count()) +
                               " ms and was ended.");
        case core::ProcessEnd::signalled:
            return unavailable("PowerShell was ended by signal " + std::to_string(outcome.signal) + ".");
        // An ordinary exit with a failure code lands here, and what the process wrote to standard
        // error is its explanation, cut to a bounded length.
        default: return unavailable(first_characters(outcome.standard_error, kExternalErrorDetailMax));
    }
}

}  // namespace

std::vector<ExternalIndexConnector> list_external_index_connectors(const WindowsSearchHost& host) {
    // The connector is listed even where the host lacks it; the flag tells which.
    return {{std::string(kWindowsSearchId), std::string(kWindowsSearchName), host.available,
             std::string(kWindowsSearchDetail)}};
}

core::Result<std::string> checked_external_query(std::string_view query) {
    const std::string_view trimmed = core::trim_blanks(query);
    // The limit is in bytes and applies after trimming, so blanks around the query do not count.
    // Empty, too long and control characters all give the same message.
    if (trimmed.empty() || trimmed.size() > kExternalQueryMaxBytes ||
        std::ranges::any_of(core::code_points(trimmed), is_control))
        return core::fail(core::ErrorCode::InvalidInput, kEnterSearchQuery);
    return std::string(trimmed);
}

core::Result<ExternalIndexResult> run_external_index_search(std::string_view connector, std::string_view query,
                                                            std::optional<std::uint64_t> limit,
                                                            const WindowsSearchHost& host, const core::Clock& clock) {
    if (connector != kWindowsSearchId)
        return core::fail(core::ErrorCode::ProviderUnsupported,
                          "External index connector '" + std::string(connector) + "' is not available on Windows.");
    if (!host.available) {
        // The query is checked even though no search can follow, so a bad query gets the same
        // InvalidInput with or without Windows Search.
        TRY_VOID(checked_external_query(query));
        return core::fail(core::ErrorCode::ProviderUnsupported, kWindowsSearchUnavailable);
    }
    return run_windows_search_query(query, limit, host, clock);
}

// Takes one path per line, with or without a carriage return, and the last line need not be ended.
// Blank lines are passed over and do not count towards the limit: two paths with an empty line
// between them both come back under a limit of 2.
std::vector<ExternalIndexItem> parse_windows_search_output(std::string_view output, std::uint64_t limit) {
    const std::string text = core::utf8_lossy(output);
    std::vector<ExternalIndexItem> items;
    std::string_view rest = text;
    while (!rest.empty() && items.size() < limit) {
        const auto end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string path(core::trim_blanks(line));
        if (path.empty()) continue;
        items.push_back({path, leaf_name(path), file_size(path)});
    }
    return items;
}

core::Result<ExternalIndexResult> run_windows_search_query(std::string_view query, std::optional<std::uint64_t> limit,
                                                           const WindowsSearchHost& host, const core::Clock& clock) {
    TRY(std::string checked, checked_external_query(query));
    // Started after the query check, so took_ms covers finding the program, the process and the
    // size lookups during parsing.
    const auto start = clock.monotonic_now();
    const std::uint64_t effective = effective_limit(limit);
    core::ProcessSpec spec;
    std::string program = host.program;
    // A program with a slash is used as given. A bare name is looked up in the host's search path,
    // and stays bare when it is not found there.
    if (program.find('/') == std::string::npos)
        program = core::find_executable_in(program, host.search_path).value_or(program);
    spec.arguments = {program, "-NoProfile", "-NonInteractive", "-Command", std::string(kWindowsSearchScript)};
    spec.environment = host.environment;
    // The query travels as a variable and not as part of the command, so PowerShell never parses
    // its text as script.
    spec.environment.push_back(std::string(kQueryVariable) + "=" + checked);
    spec.environment.push_back(std::string(kLimitVariable) + "=" + std::to_string(effective));
    spec.time_limit = host.time_limit;
    auto outcome = core::run_process(spec);
    // No outcome at all means the process could not be run, an Internal error; a process that ran
    // and failed is told apart below.
    if (!outcome) {
        auto error = core::new_tervane_error(core::ErrorCode::Internal, std::string(kPowerShellStartFailed));
        error.detail = outcome.error().detail.value_or(outcome.error().message);
        return core::fail(std::move(error));
    }
    if (!outcome->succeeded()) return core::fail(failure_of(*outcome, host));
    ExternalIndexResult result;
    result.connector = std::string(kWindowsSearchId);
    result.query = std::move(checked);
    // The same limit as in the statement, so the list stays within it whatever the script prints.
    result.items = parse_windows_search_output(outcome->standard_output, effective);
    result.took_ms = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonic_now() - start).count());
    return result;
}

}  // namespace tervane::search

namespace tervane::core::json {
template struct Codec<search::ExternalIndexConnector>;
template struct Codec<search::ExternalIndexItem>;
template struct Codec<search::ExternalIndexResult>;
}  // namespace tervane::core::json
