#include "tervane/platform/wsl.hpp"

#include <algorithm>

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/utf16_text.hpp"
#include "tervane/platform/windows_terminal_commands.hpp"

namespace tervane::core::json {
template struct Codec<platform::WslDistro>;
template struct Codec<platform::WslStatus>;
template struct Codec<platform::WslPathInfo>;
}  // namespace tervane::core::json

namespace tervane::platform {
namespace {

constexpr std::string_view kLocalhostHost = "wsl.localhost";
constexpr std::string_view kLegacyHost = "wsl$";

bool is_blank_at(std::string_view text, std::size_t index, std::size_t& length) {
    const auto decoded = core::decode_code_point(text, index);
    length = decoded.length;
    return decoded.value == 0 || (decoded.valid && core::is_unicode_white_space(decoded.value));
}

// The text without White_Space or NUL at either end.
std::string_view trim_blanks_and_nul(std::string_view text) {
    while (!text.empty()) {
        std::size_t length = 0;
        if (!is_blank_at(text, 0, length)) break;
        text.remove_prefix(length);
    }
    while (!text.empty()) {
        // Step back to the start of the last code point.
        std::size_t start = text.size() - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0U) == 0x80U) --start;
        std::size_t length = 0;
        if (!is_blank_at(text, start, length) || start + length != text.size()) break;
        text.remove_suffix(length);
    }
    return text;
}

std::vector<std::string_view> split_at_blanks(std::string_view text) {
    std::vector<std::string_view> tokens;
    std::size_t start = std::string_view::npos;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 0;
        const bool blank = is_blank_at(text, at, length) && text[at] != '\0';
        if (blank && start != std::string_view::npos) {
            tokens.push_back(text.substr(start, at - start));
            start = std::string_view::npos;
        } else if (!blank && start == std::string_view::npos) {
            start = at;
        }
        at += std::max<std::size_t>(length, 1);
    }
    if (start != std::string_view::npos) tokens.push_back(text.substr(start));
    return tokens;
}

std::optional<std::uint32_t> parse_version(std::string_view token) {
    if (token.starts_with('+')) token.remove_prefix(1);
    if (token.empty() || !std::ranges::all_of(token, core::is_ascii_digit)) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : token) {
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > UINT32_MAX) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace

WslDistro wsl_distro(std::string name, std::string state, std::optional<std::uint32_t> version, bool is_default) {
    std::string windows_path = "\\\\wsl.localhost\\" + name + "\\";
    return {.name = std::move(name),
            .is_default = is_default,
            .state = std::move(state),
            .version = version,
            .windows_path = std::move(windows_path),
            .linux_path = "/"};
}

std::string decode_wsl_output(std::string_view bytes) {
    if (bytes.empty()) return {};
    const auto zeros = static_cast<std::size_t>(std::ranges::count(bytes, '\0'));
    const bool byte_order_mark = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                                 static_cast<unsigned char>(bytes[1]) == 0xFE;
    if (!byte_order_mark && zeros * 5 <= bytes.size()) return core::utf8_lossy(bytes);
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) units.push_back(core::utf16le_unit_at(bytes, at));
    std::u16string_view view = units;
    if (view.starts_with(u'\uFEFF')) view.remove_prefix(1);
    return core::utf8_from_utf16(view);
}

std::vector<WslDistro> parse_wsl_verbose(std::string_view text) {
    std::vector<WslDistro> distros;
    for (const auto raw : lines_of(text)) {
        std::string_view line = trim_blanks_and_nul(raw);
        if (line.empty()) continue;
        const std::string lowered = core::ascii_lower(line);
        if (lowered.starts_with("name") && lowered.find("state") != std::string::npos) continue;
        const bool is_default = line.starts_with('*');
        while (line.starts_with('*')) line.remove_prefix(1);
        const auto tokens = split_at_blanks(trim_blanks_and_nul(line));
        if (tokens.empty()) continue;
        distros.push_back(wsl_distro(std::string(tokens[0]),
                                     tokens.size() > 1 ? core::ascii_lower(tokens[1]) : "unknown",
                                     tokens.size() > 2 ? parse_version(tokens[2]) : std::nullopt, is_default));
    }
    return distros;
}

std::vector<WslDistro> parse_wsl_quiet(std::string_view text, const std::vector<WslDistro>& registry) {
    std::vector<WslDistro> distros;
    for (const auto raw : lines_of(text)) {
        const std::string_view line = trim_blanks_and_nul(raw);
        if (line.empty()) continue;
        const auto known = std::ranges::find_if(
            registry, [&](const WslDistro& distro) { return core::equals_ascii_ignore_case(distro.name, line); });
        WslDistro distro = known == registry.end() ? wsl_distro(std::string(line), "unknown", std::nullopt, false)
                                                   : *known;
        distro.is_default = false;
        distro.windows_path = "\\\\wsl.localhost\\" + std::string(line) + "\\";
        distros.push_back(std::move(distro));
    }
    return distros;
}

WslStatus wsl_status(const std::optional<std::string>& verbose, const std::optional<std::string>& quiet,
                     std::vector<WslDistro> registry) {
    if (!verbose) {
        if (registry.empty())
            return {
                .available = false, .distros = {}, .message = std::string(kWslNotInstalled), .source = "unavailable"};
        registry.front().is_default = true;
        return {.available = true,
                .distros = std::move(registry),
                .message = "WSL CLI unavailable; showing distributions from the registry.",
                .source = "registry"};
    }
    auto distros = parse_wsl_verbose(decode_wsl_output(*verbose));
    if (distros.empty() && quiet) distros = parse_wsl_quiet(decode_wsl_output(*quiet), registry);
    if (distros.empty())
        return {
            .available = true, .distros = {}, .message = "No WSL distributions are installed.", .source = "wsl-cli"};
    if (std::ranges::none_of(distros, &WslDistro::is_default)) distros.front().is_default = true;
    return {.available = true, .distros = std::move(distros), .message = {}, .source = "wsl-cli"};
}

core::Result<void> check_wsl_distro_name(std::string_view name) {
    const bool valid = !name.empty() && name.size() <= 64 && std::ranges::all_of(name, [](char c) {
        return core::is_ascii_letter(c) || core::is_ascii_digit(c) || c == '-' || c == '.' || c == '_';
    });
    if (!valid) return core::fail(core::ErrorCode::InvalidInput, "Invalid WSL distribution name.");
    return {};
}

std::optional<WslPathInfo> parse_wsl_path(std::string_view path) {
    std::string windows_path(path);
    std::ranges::replace(windows_path, '/', '\\');
    std::string_view rest = windows_path;
    if (core::starts_with_ascii_ignore_case(rest, "\\\\?\\UNC\\")) {
        rest.remove_prefix(8);
    } else {
        while (rest.starts_with('\\')) rest.remove_prefix(1);
    }
    std::string_view host;
    if (core::starts_with_ascii_ignore_case(rest, "wsl.localhost\\")) {
        host = kLocalhostHost;
        rest.remove_prefix(14);
    } else if (core::starts_with_ascii_ignore_case(rest, "wsl$\\")) {
        host = kLegacyHost;
        rest.remove_prefix(5);
    } else {
        return std::nullopt;
    }
    while (rest.starts_with('\\')) rest.remove_prefix(1);
    const std::size_t end = rest.find('\\');
    const std::string_view distro = rest.substr(0, end);
    if (distro.empty()) return std::nullopt;
    std::string linux_path = "/";
    if (end != std::string_view::npos) linux_path += rest.substr(end + 1);
    std::ranges::replace(linux_path, '\\', '/');
    for (std::size_t at = linux_path.find("//"); at != std::string::npos; at = linux_path.find("//"))
        linux_path.erase(at, 1);
    if (linux_path.size() > 1 && linux_path.ends_with('/')) linux_path.pop_back();
    return WslPathInfo{.distro = std::string(distro),
                       .linux_path = std::move(linux_path),
                       .windows_path = std::move(windows_path),
                       .host = std::string(host)};
}

std::vector<std::string> wsl_terminal_args(std::string_view distro, std::string_view linux_path) {
    std::string folder(linux_path);
    if (!folder.starts_with('/')) folder.insert(0, "/");
    return {"-d", std::string(distro), "--cd", std::move(folder)};
}

std::string wsl_terminal_parameters(std::string_view distro, std::string_view linux_path) {
    std::string parameters;
    for (const auto& argument : wsl_terminal_args(distro, linux_path)) {
        if (!parameters.empty()) parameters += ' ';
        parameters += argument.starts_with('/') ? quote_cmd_argument(argument) : argument;
    }
    return parameters;
}

}  // namespace tervane::platform
