/*
 * Gives each location provider its wire name and display label, builds location references, and
 * moves them to and from JSON. The enum name table and the LocationRef codec do the converting, so
 * the functions here stay thin. Reading reports a bad value through ReadResult, while the writers
 * append to an output, a writer or a tree that the caller owns.
 */
#include "tervane/core/location.hpp"
#include "tervane/core/json_record_codec.hpp"
#include "tervane/core/json_tree_writer.hpp"

namespace tervane::core {

std::string_view location_provider_name(LocationProvider provider) { return json::enum_name(provider); }

// The path matters for a local location, where it is the label itself: "/srv" gives "/srv" and an
// empty path gives "Computer". The other providers have fixed labels and ignore it.
std::string location_display_name(LocationProvider provider, std::string_view path) {
    switch (provider) {
        case LocationProvider::local: return path.empty() ? "Computer" : std::string(path);
        case LocationProvider::network: return "Network";
        case LocationProvider::trash: return "Trash";
        case LocationProvider::search: return "Search";
        case LocationProvider::smart_folder: return "Smart Folder";
        case LocationProvider::archive: return "Archive";
        case LocationProvider::shell: return "Shell";
        case LocationProvider::wsl: return "Linux";
        case LocationProvider::gallery: return "Gallery";
        case LocationProvider::home: return "Home";
        case LocationProvider::recents: return "Recents";
        case LocationProvider::computer: return "This PC";
        // The count enumerator has no label, so it leaves the switch and falls back to the path,
        // as does a value outside the enum.
        case LocationProvider::count: break;
    }
    return std::string(path);
}

LocationRef home_location() { return {LocationProvider::home, "", "Home"}; }

LocationRef local_location_ref(std::string_view path) {
    return {LocationProvider::local, std::string(path), location_display_name(LocationProvider::local, path)};
}

// An unknown name becomes an error built from the name and the list of accepted names, not a
// default provider.
json::ReadResult<LocationProvider> parse_location_provider(std::string_view name) {
    if (auto provider = json::parse_enum<LocationProvider>(name)) return *provider;
    return unexpected(json::unknown_variant(name, json::EnumNames<LocationProvider>::names));
}

json::ReadResult<LocationRef> deserialize_location_ref(const json::Value& value) {
    return json::read<LocationRef>(value);
}

// Appends to out, so text already there stays in front of the JSON.
void write_location_ref_json(const LocationRef& location, std::string& out) { out += json::to_compact(location); }

// Writes a key and then its value, so the writer has to be inside an open object when this is
// called.
void serialize_location_json_field(const LocationRef& location, json::Writer& writer) {
    writer.key("location");
    json::write(writer, location);
}

void serialize_location_field(const LocationRef& location, json::Value& tree) {
    tree["location"] = json::to_value(location);
}

}  // namespace tervane::core

// The codecs of the records declared in location.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<LocationRef>;
}  // namespace tervane::core::json
