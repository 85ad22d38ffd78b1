#pragma once
// What a network connection is asked with and answers, and what discovery lists: the records the
// connect dialog and the Network page exchange with the back end.

#include <optional>
#include <string>
#include <vector>

#include "tervane/core/json_codec.hpp"

namespace tervane::platform {

// Every key may be missing; the password is used as given, never trimmed.
struct NetworkConnectionRequest {
    std::string uri;
    std::optional<std::string> drive_letter;
    std::optional<std::string> username;
    std::optional<std::string> password;
    bool remember = false;
    bool bookmark = false;

    bool operator==(const NetworkConnectionRequest&) const = default;
};

struct NetworkConnection {
    std::string id;  // what disconnecting takes
    std::string uri;
    std::string local_path;  // where to browse it
    std::string display;
    bool mapped_drive = false;
    bool remembered = false;
    std::optional<std::string> detail;

    bool operator==(const NetworkConnection&) const = default;
};

inline constexpr std::string_view kServerKind = "server";
inline constexpr std::string_view kShareKind = "share";

struct NetworkResource {
    std::string id;  // the path in lower case
    std::string name;
    std::string path;
    std::string kind;  // kServerKind or kShareKind
    std::optional<std::string> comment;
    bool is_container = false;  // a server, expanded by discovering it

    bool operator==(const NetworkResource&) const = default;
};

struct NetworkDiscoveryResult {
    bool available = false;  // the listing ran to its end
    std::vector<NetworkResource> resources;
    std::optional<std::string> message;  // why nothing is listed
    std::string source;

    bool operator==(const NetworkDiscoveryResult&) const = default;
};

}  // namespace tervane::platform

namespace tervane::core::json {

template <>
struct Fields<platform::NetworkConnectionRequest> {
    using T = platform::NetworkConnectionRequest;
    static constexpr std::string_view name = "NetworkConnectionRequest";
    static constexpr auto list = std::tuple{
        field("uri", &T::uri),           field("driveLetter", &T::drive_letter), field("username", &T::username),
        field("password", &T::password), field("remember", &T::remember),        field("bookmark", &T::bookmark),
    };
};
extern template struct Codec<platform::NetworkConnectionRequest>;

template <>
struct Fields<platform::NetworkConnection> {
    using T = platform::NetworkConnection;
    static constexpr std::string_view name = "NetworkConnection";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("uri", &T::uri, required),
        field("localPath", &T::local_path, required),
        field("display", &T::display, required),
        field("mappedDrive", &T::mapped_drive, required),
        field("remembered", &T::remembered, required),
        field("detail", &T::detail, omit_empty),
    };
};
extern template struct Codec<platform::NetworkConnection>;

template <>
struct Fields<platform::NetworkResource> {
    using T = platform::NetworkResource;
    static constexpr std::string_view name = "NetworkResource";
    static constexpr auto list = std::tuple{
        field("id", &T::id, required),
        field("name", &T::name, required),
        field("path", &T::path, required),
        field("kind", &T::kind, required),
        field("comment", &T::comment, omit_empty),
        field("isContainer", &T::is_container, required),
    };
};
extern template struct Codec<platform::NetworkResource>;

template <>
struct Fields<platform::NetworkDiscoveryResult> {
    using T = platform::NetworkDiscoveryResult;
    static constexpr std::string_view name = "NetworkDiscoveryResult";
    static constexpr auto list = std::tuple{
        field("available", &T::available, required),
        field("resources", &T::resources, required),
        field("message", &T::message, omit_empty),
        field("source", &T::source, required),
    };
};
extern template struct Codec<platform::NetworkDiscoveryResult>;

}  // namespace tervane::core::json
