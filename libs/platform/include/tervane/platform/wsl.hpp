#pragma once
// WSL distributions and paths: the records, and the portable text rules that read what wsl.exe
// prints and the network paths a distribution is browsed through. Only Windows runs wsl.exe; the
// rules stay here, pure, so the records mean the same everywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/error.hpp"
#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

struct WslDistro {
    std::string name;
    bool is_default = false;
    std::string state = "unknown";
    std::optional<std::uint32_t> version;
    std::string windows_path;
    std::string linux_path = "/";
    bool operator==(const WslDistro&) const = default;
};

struct WslStatus {
    bool available = false;
    std::vector<WslDistro> distros;
    std::string message;  // left out when empty
    std::string source;   // "wsl-cli", "registry" or "unavailable"
    bool operator==(const WslStatus&) const = default;
};

struct WslPathInfo {
    std::string distro;
    std::string linux_path;
    std::string windows_path;
    std::string host;  // "wsl.localhost" or "wsl$"
    bool operator==(const WslPathInfo&) const = default;
};

inline constexpr std::string_view kWslNotInstalled = "WSL is not installed or no WSL distributions are registered.";

// A distribution as its network root names it: "\\wsl.localhost\<name>\".
WslDistro wsl_distro(std::string name, std::string state, std::optional<std::uint32_t> version, bool is_default);

// wsl.exe's output, UTF-16 LE (a byte-order mark, or more than a fifth zero bytes) or UTF-8;
// invalid sequences become U+FFFD.
std::string decode_wsl_output(std::string_view bytes);

// The distributions of `wsl --list --verbose`: the header skipped, "*" marking the default.
std::vector<WslDistro> parse_wsl_verbose(std::string_view text);

// The distributions of `wsl --list --quiet`, one name a line, filled in from the registry's
// entry of the same name (ASCII case ignored); none is the default.
std::vector<WslDistro> parse_wsl_quiet(std::string_view text, const std::vector<WslDistro>& registry);

// What wsl.exe and the registry told, as the answer of get_wsl_distros. `verbose` is none when
// wsl.exe could not start or failed; `quiet` none when it could not start.
WslStatus wsl_status(const std::optional<std::string>& verbose, const std::optional<std::string>& quiet,
                     std::vector<WslDistro> registry);

// 1 to 64 bytes, untrimmed, of ASCII letters, digits, '-', '.' and '_'; otherwise INVALID_INPUT
// "Invalid WSL distribution name.".
core::Result<void> check_wsl_distro_name(std::string_view name);

// A path under \\wsl.localhost\ or \\wsl$\ (also behind \\?\UNC\, with either slash), split into
// distribution, Linux path and host; none for any other path.
std::optional<WslPathInfo> parse_wsl_path(std::string_view path);

// "-d", the name, "--cd" and the Linux path, with "/" put in front of one that lacks it.
std::vector<std::string> wsl_terminal_args(std::string_view distro, std::string_view linux_path);

// Those arguments as wsl.exe's one parameter string: the path (every argument beginning with "/")
// quoted for the command line.
std::string wsl_terminal_parameters(std::string_view distro, std::string_view linux_path);

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::WslDistro> {
    using T = platform::WslDistro;
    static constexpr std::string_view name = "WslDistro";
    static constexpr auto list = std::tuple{
        field("name", &T::name),
        field("isDefault", &T::is_default),
        field("state", &T::state),
        field("version", &T::version, omit_empty),
        field("windowsPath", &T::windows_path),
        field("linuxPath", &T::linux_path),
    };
};

template <>
struct Fields<platform::WslStatus> {
    using T = platform::WslStatus;
    static constexpr std::string_view name = "WslStatus";
    static constexpr auto list = std::tuple{
        field("available", &T::available),
        field("distros", &T::distros),
        field("message", &T::message, omit_empty),
        field("source", &T::source),
    };
};

template <>
struct Fields<platform::WslPathInfo> {
    using T = platform::WslPathInfo;
    static constexpr std::string_view name = "WslPathInfo";
    static constexpr auto list = std::tuple{
        field("distro", &T::distro),
        field("linuxPath", &T::linux_path),
        field("windowsPath", &T::windows_path),
        field("host", &T::host),
    };
};

extern template struct Codec<platform::WslDistro>;
extern template struct Codec<platform::WslStatus>;
extern template struct Codec<platform::WslPathInfo>;

}  // namespace tervane::core::json
