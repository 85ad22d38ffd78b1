#include "tervane/platform/portable_devices.hpp"

#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/text_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
template struct Codec<platform::PortableDevice>;
}  // namespace tervane::core::json

namespace tervane::platform {
namespace {

constexpr std::string_view kShellDetail = "Portable device (shell namespace)";

struct Scheme {
    std::string_view prefix;  // as an address begins
    std::string_view gvfs;    // as GVfs names its folder of one
    std::string_view kind;
    std::string_view detail;
};
constexpr Scheme kSchemes[] = {
    {"mtp://", "/gvfs/mtp:host=", "mtp", "Media device (MTP)"},
    {"gphoto2://", "/gvfs/gphoto2:host=", "gphoto", "Camera (PTP)"},
};

std::string_view piece(std::string_view line, std::size_t index) {
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return {};
        line.remove_prefix(tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

}  // namespace

std::string classify_portable_type(std::string_view type) {
    const std::string lowered = core::ascii_lower(type);
    const auto has = [&](std::string_view word) { return lowered.find(word) != std::string::npos; };
    if (has("phone") || has("portable") || has("mtp")) return "mtp";
    return has("camera") ? "gphoto" : "other";
}

std::vector<PortableDevice> parse_portable_device_lines(std::string_view text) {
    std::vector<PortableDevice> devices;
    const std::string decoded = core::utf8_lossy(text);
    std::string_view rest = decoded;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string name(core::trim_blanks(piece(line, 0)));
        const std::string path(core::trim_blanks(piece(line, 1)));
        const std::string type(core::trim_blanks(piece(line, 2)));
        if (name.empty() || path.empty()) continue;
        devices.push_back({.id = "portable:" + path,
                           .name = name,
                           .kind = classify_portable_type(type),
                           .detail = type.empty() ? std::string(kShellDetail) : type,
                           .path = path,
                           .can_browse = true});
    }
    return devices;
}

std::optional<PortableDevice> portable_device_at(std::string_view name, std::string_view uri) {
    for (const auto& scheme : kSchemes) {
        if (!core::starts_with_ascii_ignore_case(uri, scheme.prefix)) continue;
        return PortableDevice{.id = "portable:" + std::string(uri),
                              .name = std::string(name.empty() ? uri : name),
                              .kind = std::string(scheme.kind),
                              .detail = std::string(scheme.detail),
                              .path = std::string(uri),
                              .can_browse = true};
    }
    return std::nullopt;
}

core::Result<PortableTarget> portable_target(std::string_view path) {
    const std::string_view trimmed = core::trim_blanks(path);
    if (!trimmed.empty() && !core::has_control_char(trimmed)) {
        for (const auto& scheme : kSchemes) {
            if (core::starts_with_ascii_ignore_case(trimmed, scheme.prefix) && trimmed.size() > scheme.prefix.size())
                return PortableTarget{PortableTargetKind::address, std::string(trimmed)};
            if (trimmed.starts_with('/') && trimmed.find(scheme.gvfs) != std::string_view::npos)
                return PortableTarget{PortableTargetKind::gvfs_folder, std::string(trimmed)};
        }
    }
    return core::fail(core::ErrorCode::InvalidInput, "Invalid portable device path.");
}

}  // namespace tervane::platform
