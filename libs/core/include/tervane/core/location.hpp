#pragma once
// A place that a window, tab, bookmark or recent entry can show, and its JSON forms.

#include <cstdint>
#include <string>
#include <string_view>

#include "tervane/core/json_codec.hpp"

namespace tervane::core {

enum class LocationProvider : std::uint8_t {
    local,
    network,
    trash,
    search,
    smart_folder,
    archive,
    shell,
    wsl,
    gallery,
    home,
    recents,
    computer,
    count,
};

struct LocationRef {
    LocationProvider provider = LocationProvider::home;
    std::string path;
    std::string display;

    bool operator==(const LocationRef&) const = default;
};

std::string location_display_name(LocationProvider provider, std::string_view path);
std::string_view location_provider_name(LocationProvider provider);
LocationRef home_location();
LocationRef local_location_ref(std::string_view path);

json::ReadResult<LocationProvider> parse_location_provider(std::string_view name);
json::ReadResult<LocationRef> deserialize_location_ref(const json::Value& value);

// Appends {"provider":…,"path":…,"display":…} to a compact JSON text.
void write_location_ref_json(const LocationRef& location, std::string& out);
// Writes the member "location" of an object being written.
void serialize_location_json_field(const LocationRef& location, json::Writer& writer);
// Adds the member "location" to a document tree (whose text then reads display, path, provider).
void serialize_location_field(const LocationRef& location, json::Value& tree);

}  // namespace tervane::core

namespace tervane::core::json {

template <>
struct EnumNames<LocationProvider> {
    static constexpr auto names = enum_table<LocationProvider, std::string_view>({
        "local",
        "network",
        "trash",
        "search",
        "smart-folder",
        "archive",
        "shell",
        "wsl",
        "gallery",
        "home",
        "recents",
        "computer",
    });
};

template <>
struct Fields<LocationRef> {
    static constexpr std::string_view name = "LocationRef";
    static constexpr auto list = std::tuple{
        field("provider", &LocationRef::provider, required),
        field("path", &LocationRef::path, required),
        field("display", &LocationRef::display, required),
    };
};
extern template struct Codec<LocationRef>;

}  // namespace tervane::core::json
