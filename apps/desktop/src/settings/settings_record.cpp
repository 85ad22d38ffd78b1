/*
 * Implements reading, writing and resetting the whole record on top of the field table of
 * Settings. The conversions hand over to the generic JSON codec, while the section functions walk
 * the root table at compile time, so a section added there is picked up without a change here.
 */
#include "settings/settings_record.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/json_tree_writer.hpp"

#include <tuple>
#include <type_traits>
#include <utility>

namespace tervane::desktop {
namespace {

namespace json = core::json;

// The comma fold visits the fields in table order and cannot stop early; a visitor that is
// finished must ignore the rest.
template <class Visit>
void for_each_root_field(Visit&& visit) {
    std::apply([&](const auto&... fields) { (visit(fields), ...); }, json::Fields<Settings>::list);
}

// The decay strips the const reference that decltype(f) carries, since a reference type has no
// nested member_type.
template <class Desc>
using MemberOf = typename std::decay_t<Desc>::member_type;

}  // namespace

Settings default_settings() { return Settings{}; }

json::ReadResult<Settings> deserialize_settings(const json::Value& value) { return json::read<Settings>(value); }

std::string write_settings_pretty(const Settings& settings) { return json::to_pretty(settings) + "\n"; }

std::string write_settings_json(const Settings& settings) { return json::to_compact(settings); }

json::Value settings_to_value(const Settings& settings) { return json::to_value(settings); }

std::vector<std::string_view> settings_section_keys() {
    std::vector<std::string_view> keys;
    for_each_root_field([&](const auto& f) {
        // Drops schemaVersion, a plain number: 17 root fields give 16 keys.
        if constexpr (json::Record<MemberOf<decltype(f)>>) keys.push_back(f.name);
    });
    return keys;
}

bool reset_settings_section(Settings& settings, std::string_view section_key) {
    bool found = false;
    for_each_root_field([&](const auto& f) {
        // Keeps schemaVersion out of reach, so that key returns false. For "views", three sections
        // fail to match, the fourth is replaced and later visits return at once.
        if constexpr (json::Record<MemberOf<decltype(f)>>) {
            if (found || f.name != section_key) return;
            settings.*(f.member) = json::record_defaults<MemberOf<decltype(f)>>();
            found = true;
        }
    });
    return found;
}

}  // namespace tervane::desktop

// The codecs of the records declared in settings_record.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::Settings>;
}  // namespace tervane::core::json
