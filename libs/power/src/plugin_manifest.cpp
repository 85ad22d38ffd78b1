#include "tervane/power/plugin_manifest.hpp"

#include <algorithm>
#include <set>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/json_located_read.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/text_rules.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::core::json {
template struct Codec<power::PluginAction>;
template struct Codec<power::PluginPreviewProvider>;
template struct Codec<power::PluginColumnProvider>;
template struct Codec<power::PluginArchiveProvider>;
template struct Codec<power::PluginManifest>;
}  // namespace tervane::core::json

namespace tervane::power {
namespace {

using Check = core::Expected<void, std::string>;

Check fail(std::string message) { return core::unexpected(std::move(message)); }

bool is_separator(char c) { return c == '\\' || c == '/'; }

// A leading drive ("C:", also "C:name"), or two leading separators (a UNC share, a device or an
// extended-length prefix).
bool starts_with_windows_prefix(std::string_view entry) {
    if (entry.size() >= 2 && core::is_ascii_letter(entry[0]) && entry[1] == ':') return true;
    return entry.size() >= 2 && is_separator(entry[0]) && is_separator(entry[1]);
}

bool has_parent_component(std::string_view entry) {
    std::size_t start = 0;
    while (start <= entry.size()) {
        std::size_t end = start;
        while (end < entry.size() && !is_separator(entry[end])) ++end;
        if (entry.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

template <std::size_t N>
bool is_listed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

Check validate_program(std::string_view kind, const PluginProgram& program) {
    const std::string k(kind);
    const std::string& id = program.id;
    if (!is_valid_plugin_id(id)) return fail(k + " id '" + id + "' is invalid");
    if (!is_listed(kPluginRuntimes, program.runtime))
        return fail("runtime '" + program.runtime + "' is not supported (use node, python, pwsh, sh or executable)");
    if (!is_valid_plugin_entry(program.entry))
        return fail(k + " '" + id + "' entry must be a relative path inside the plugin folder");
    if (program.args.size() > kPluginMaxTemplates) return fail("at most 64 argument templates are allowed");
    for (const auto& arg : program.args)
        if (arg.size() > kPluginTemplateMaxBytes || arg.find('\0') != std::string::npos)
            return fail("argument template is too long or contains NUL");
    return {};
}

bool is_preview_extension(std::string_view extension) {
    return extension.size() >= 2 && extension.starts_with('.') &&
           extension.find_first_of("/\\") == std::string_view::npos;
}

Check validate_actions(const std::vector<PluginAction>& actions) {
    std::set<std::string, std::less<>> seen;
    for (const auto& action : actions) {
        if (auto checked = validate_program("action", action); !checked) return checked;
        if (!seen.insert(action.id).second) return fail("duplicate action id '" + action.id + "'");
        if (core::is_blank(action.name)) return fail("action '" + action.id + "' needs a name");
    }
    return {};
}

Check validate_providers(const PluginManifest& manifest) {
    for (const auto& p : manifest.preview_providers) {
        if (auto checked = validate_program("preview provider", p); !checked) return checked;
        if (p.extensions.empty() || !std::all_of(p.extensions.begin(), p.extensions.end(), is_preview_extension))
            return fail("preview provider '" + p.id + "' needs extensions like \".txt\"");
    }
    for (const auto& p : manifest.column_providers)
        if (auto checked = validate_program("column provider", p); !checked) return checked;
    for (const auto& p : manifest.archive_providers) {
        if (auto checked = validate_program("archive provider", p); !checked) return checked;
        if (p.extensions.empty()) return fail("archive provider '" + p.id + "' needs at least one extension");
    }
    return {};
}

}  // namespace

bool is_valid_plugin_id(std::string_view id) {
    return !id.empty() && id.size() <= kPluginIdMaxChars && core::all_id_chars(id);
}

bool is_valid_plugin_entry(std::string_view entry) {
    if (entry.size() > kPluginEntryMaxBytes || core::is_blank(entry)) return false;
    if (entry.find('\0') != std::string_view::npos) return false;
    return !starts_with_windows_prefix(entry) && !has_parent_component(entry);
}

Check validate_plugin_manifest(const PluginManifest& manifest) {
    if (manifest.api_version != kPluginApiVersion)
        return fail("plugin apiVersion " + std::to_string(manifest.api_version) +
                    " is not supported (this build supports up to 1)");
    if (!is_valid_plugin_id(manifest.id)) return fail("plugin id must be 1..=80 letters, digits, '.', '_' or '-'");
    if (core::is_blank(manifest.name) || core::code_point_count(manifest.name) > kPluginNameMaxChars)
        return fail("plugin name must be 1..=120 characters");
    if (core::is_blank(manifest.version) || manifest.version.size() > kPluginVersionMaxBytes)
        return fail("plugin version is required");
    for (const auto& permission : manifest.permissions)
        if (!is_listed(kPluginPermissions, permission)) return fail("unknown permission '" + permission + "'");
    if (auto checked = validate_actions(manifest.actions); !checked) return checked;
    return validate_providers(manifest);
}

core::Expected<PluginManifest, std::string> parse_plugin_manifest_text(std::string_view text) {
    core::json::ParseOptions strict;
    strict.refuse_duplicate_keys = true;
    auto manifest = core::json::read_text_located<PluginManifest>(text, strict);
    if (!manifest) return core::unexpected("invalid plugin.json: " + manifest.error());
    if (auto checked = validate_plugin_manifest(*manifest); !checked) return core::unexpected(checked.error());
    return std::move(manifest).value();
}

core::Expected<PluginManifest, std::string> parse_plugin_manifest(const std::filesystem::path& plugin_dir) {
    const auto file = plugin_dir / "plugin.json";
    auto text = core::read_regular_file(file);
    if (!text) {
        const auto& error = text.error();
        return core::unexpected("could not read " + file.string() + ": " + error.detail.value_or(error.message));
    }
    if (!core::is_valid_utf8(*text))
        return core::unexpected("could not read " + file.string() + ": stream did not contain valid UTF-8");
    return parse_plugin_manifest_text(*text);
}

}  // namespace tervane::power
