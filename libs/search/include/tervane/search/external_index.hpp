#pragma once
// Queries of an index the operating system already keeps. The one connector is Windows Search,
// reached through PowerShell; where the host has no such service the connector says so and no
// process is started. Nothing is stored or merged with the program's own index.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::search {

inline constexpr std::string_view kWindowsSearchId = "windows-search";
inline constexpr std::string_view kWindowsSearchName = "Windows Search";
inline constexpr std::string_view kWindowsSearchDetail =
    "Optional connector that queries the Windows Search SYSTEMINDEX through ADO/COM.";
inline constexpr std::string_view kEnterSearchQuery = "Enter a search query.";
inline constexpr std::string_view kWindowsSearchUnavailable = "Windows Search is not available on this system.";
inline constexpr std::string_view kPowerShellStartFailed = "Could not start PowerShell for Windows Search.";
inline constexpr std::string_view kQueryVariable = "TERVANE_SEARCH_QUERY";
inline constexpr std::string_view kLimitVariable = "TERVANE_SEARCH_LIMIT";

inline constexpr std::size_t kExternalQueryMaxBytes = 200;
inline constexpr std::uint64_t kExternalDefaultLimit = 50;
inline constexpr std::uint64_t kExternalMaxLimit = 200;
// Characters of standard error kept as the detail of a failed query.
inline constexpr std::size_t kExternalErrorDetailMax = 500;
// A PowerShell that never ends would hold a pool thread and leave the command unanswered.
inline constexpr std::chrono::milliseconds kWindowsSearchTimeLimit{30'000};

struct ExternalIndexConnector {
    std::string id;
    std::string name;
    bool available = false;
    std::string detail;

    bool operator==(const ExternalIndexConnector&) const = default;
};

struct ExternalIndexItem {
    std::string path;
    std::string name;
    std::optional<std::uint64_t> size;  // none for a folder, a link, or a path that cannot be read

    bool operator==(const ExternalIndexItem&) const = default;
};

struct ExternalIndexResult {
    std::string connector;
    std::string query;
    std::vector<ExternalIndexItem> items;
    std::uint64_t took_ms = 0;
    std::vector<std::string> warnings;

    bool operator==(const ExternalIndexResult&) const = default;
};

// How the Windows Search query reaches PowerShell on a host that has it.
struct WindowsSearchHost {
    bool available = false;
    std::string program = "powershell.exe";  // a path, or a name looked up in search_path
    std::string search_path;
    std::vector<std::string> environment;  // the child's, before the two query variables
    std::chrono::milliseconds time_limit = kWindowsSearchTimeLimit;
};

std::vector<ExternalIndexConnector> list_external_index_connectors(const WindowsSearchHost& host);

// The query trimmed, when it is 1 to 200 bytes without a control character.
core::Result<std::string> checked_external_query(std::string_view query);

// The connector is checked first, then the query; a host without Windows Search then answers
// that it is unavailable without starting anything.
core::Result<ExternalIndexResult> run_external_index_search(std::string_view connector, std::string_view query,
                                                            std::optional<std::uint64_t> limit,
                                                            const WindowsSearchHost& host, const core::Clock& clock);

// The PowerShell run itself, whatever the host: its arguments, environment and output lines.
core::Result<ExternalIndexResult> run_windows_search_query(std::string_view query, std::optional<std::uint64_t> limit,
                                                           const WindowsSearchHost& host, const core::Clock& clock);

// One hit per non-blank output line, trimmed, at most `limit` of them.
std::vector<ExternalIndexItem> parse_windows_search_output(std::string_view output, std::uint64_t limit);

}  // namespace tervane::search

namespace tervane::core::json {

template <>
struct Fields<search::ExternalIndexConnector> {
    using T = search::ExternalIndexConnector;
    static constexpr std::string_view name = "ExternalIndexConnector";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("name", &T::name, required),
        field("available", &T::available, required),
        field("detail", &T::detail, required),
    };
};
extern template struct Codec<search::ExternalIndexConnector>;

template <>
struct Fields<search::ExternalIndexItem> {
    using T = search::ExternalIndexItem;
    static constexpr std::string_view name = "ExternalIndexItem";
    static constexpr auto list = std::tuple{
        field("path", &T::path, required),
        field("name", &T::name, required),
        field("size", &T::size, omit_empty),
    };
};
extern template struct Codec<search::ExternalIndexItem>;

template <>
struct Fields<search::ExternalIndexResult> {
    using T = search::ExternalIndexResult;
    static constexpr std::string_view name = "ExternalIndexResult";
    static constexpr auto list = std::tuple{
        field("connector", &T::connector, required), field("query", &T::query, required),
        field("items", &T::items, required),         field("tookMs", &T::took_ms, required),
        field("warnings", &T::warnings, required),
    };
};
extern template struct Codec<search::ExternalIndexResult>;

}  // namespace tervane::core::json
