/*
 * Checks how a location is read from JSON, which error text each malformed input gives, and how it
 * is written back. Reading accepts an object or a three-element array, and the provider as a
 * string or as a map with a single key. Writing goes either straight to text or through a value
 * tree, and the two order the members differently.
 */
#include <gtest/gtest.h>

#include "tervane/core/location.hpp"

namespace tervane::core {
namespace {

// The order is part of the expected error text, so a provider that is added or moved in the reader
// must be changed here as well.
const std::string kTwelve =
    "one of `local`, `network`, `trash`, `search`, `smart-folder`, `archive`, `shell`, `wsl`, `gallery`, "
    "`home`, `recents`, `computer`";

json::ReadResult<LocationRef> read_text(std::string_view text) { return json::read_text<LocationRef>(text); }

TEST(Location, ReadsObjectsArraysAndProviderForms) {
    // The unknown member "extra" is skipped together with its nested value instead of being an
    // error.
    EXPECT_EQ(read_text(R"({"provider":"local","path":"C:\\Users","display":"Users","extra":{"x":[1]}})").value(),
              (LocationRef{LocationProvider::local, R"(C:\Users)", "Users"}));
    // In the array form the position decides: provider, path, display.
    EXPECT_EQ(read_text(R"(["home","","Home"])").value(), home_location());
    EXPECT_EQ(read_text(R"({"provider":{"trash":null},"path":"","display":"Trash"})")->provider,
              LocationProvider::trash);
}

TEST(Location, ReadErrors) {
    struct Case {
        std::string_view text;
        std::string error;
    };
    // Provider names match exactly: neither a capital letter nor a leading blank is forgiven.
    const std::string unknown = "unknown variant `Local`, expected " + kTwelve;
    // The first problem met is the one reported. With provider 7 the wrong type is named although
    // path and display are missing too, and with only "home" given the missing path is named, not
    // the display.
    const Case cases[] = {
        {R"(["home",""])", "invalid length 2, expected struct LocationRef with 3 elements"},
        {R"(["home","","Home",1])", "invalid length 4, expected fewer elements in array"},
        {R"({"provider":"Local","path":"","display":""})", unknown},
        {R"({"provider":" local","path":"","display":""})", "unknown variant ` local`, expected " + kTwelve},
        {R"({"path":"","display":""})", "missing field `provider`"},
        {R"({"provider":"home"})", "missing field `path`"},
        {R"({"provider":{},"path":"","display":""})", "invalid value: map, expected map with a single key"},
        {R"({"provider":{"home":null,"trash":null}})", "invalid value: map, expected map with a single key"},
        {R"({"provider":7})", "invalid type: integer `7`, expected string or map"},
        {R"({"provider":"home","path":3,"display":""})", "invalid type: integer `3`, expected a string"},
        {R"("home")", "invalid type: string \"home\", expected struct LocationRef"},
        {"null", "invalid type: null, expected struct LocationRef"},
    };
    for (const auto& c : cases) EXPECT_EQ(read_text(c.text).error(), c.error) << c.text;
}

TEST(Location, DisplayNamesAndCompactForm) {
    // A local location shows its path and falls back to a fixed label when the path is empty; the
    // computer keeps its label even when handed "/x".
    EXPECT_EQ(location_display_name(LocationProvider::local, ""), "Computer");
    EXPECT_EQ(location_display_name(LocationProvider::local, "/home/u"), "/home/u");
    EXPECT_EQ(location_display_name(LocationProvider::computer, "/x"), "This PC");
    EXPECT_EQ(location_display_name(LocationProvider::wsl, ""), "Linux");
    EXPECT_EQ(location_display_name(LocationProvider::smart_folder, ""), "Smart Folder");
    EXPECT_EQ(local_location_ref("/srv").display, "/srv");

    std::string out;
    write_location_ref_json(home_location(), out);
    EXPECT_EQ(out, R"({"provider":"home","path":"","display":"Home"})");

    json::Value tree = json::Value::object();
    serialize_location_field(home_location(), tree);
    // The tree puts the members in alphabetical order, while the direct writer above keeps
    // provider, path, display. Text comparisons must allow for that.
    EXPECT_EQ(json::to_compact(tree), R"({"location":{"display":"Home","path":"","provider":"home"}})");

    json::TextWriter writer;
    writer.begin_object();
    writer.key("id");
    writer.integer(1);
    // Adds one member to an object the caller has opened and must close; the writer supplies the
    // comma after "id".
    serialize_location_json_field(local_location_ref("/a"), writer);
    writer.end_object();
    EXPECT_EQ(writer.text(), R"({"id":1,"location":{"provider":"local","path":"/a","display":"/a"}})");
}

}  // namespace
}  // namespace tervane::core
