/*
 * Builds the entries and results of a network search in one common form. server_resource and
 * share_resource write an address and pass it to one helper, which derives the id and tidies the
 * comment. DiscoveredResources gathers such entries, leaves out repeats and hands over the sorted
 * list once at the end. A search that cannot give a list ends in one of the discovery_ functions
 * instead, which return an empty list with a message and a source.
 */
#include "tervane/platform/network_discovery.hpp"

#include <algorithm>

#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

struct SchemePort {
    std::string_view scheme;
    std::uint16_t port;
};
constexpr SchemePort kDefaultPorts[] = {{"smb", 445}, {"sftp", 22}, {"dav", 80}, {"davs", 443}, {"nfs", 2049}};

// Port 0 stands for "none given". "smb" with 445 needs no port in its address, while "sftp" with
// 2222 does. The scheme is compared exactly, so it has to come in lower case.
bool default_port(std::string_view scheme, std::uint16_t port) {
    return port == 0 || std::ranges::any_of(kDefaultPorts, [&](const SchemePort& known) {
               return known.scheme == scheme && known.port == port;
           });
}

NetworkResource resource(std::string path, std::string name, std::string_view kind,
                         std::optional<std::string> comment) {
    // A comment of blanks alone is treated as no comment.
    if (comment && core::trim_blanks(*comment).empty()) comment.reset();
    if (comment) comment = std::string(core::trim_blanks(*comment));
    // The order of the fields matters: the id is made from the path before the path is moved into
    // the third field. Braces evaluate from left to right, so swapping the two would give an id
    // from an emptied text.
    return {core::to_lower_full(path), std::move(name),    std::move(path),
            std::string(kind),         std::move(comment), kind == kServerKind};
}

}  // namespace

NetworkDiscoveryResult discovery_unavailable(std::string_view message, std::string_view source) {
    return {false, {}, std::string(message), std::string(source)};
}

NetworkDiscoveryResult discovery_unsupported() {
    return discovery_unavailable("Network discovery is not supported on this platform.", kSourceUnavailable);
}

NetworkDiscoveryResult discovery_timed_out() {
    return discovery_unavailable("Network discovery timed out. Retry, or connect directly to a server.",
                                 kSourceTimeout);
}

NetworkDiscoveryResult discovery_failed(std::string_view reason) {
    return discovery_unavailable("Network discovery failed. (" + std::string(reason) + ")", kSourceUnavailable);
}

NetworkResource server_resource(std::string_view scheme, std::string_view host, std::uint16_t port,
                                std::optional<std::string> comment) {
    std::string path = std::string(scheme) + "://" + std::string(host);
    if (!default_port(scheme, port)) path += ":" + std::to_string(port);
    path += "/";
    return resource(std::move(path), std::string(host), kServerKind, std::move(comment));
}

NetworkResource share_resource(std::string_view server_path, std::string_view name,
                               std::optional<std::string> comment) {
    std::string path(server_path);
    if (!path.ends_with('/')) path += '/';
    path += name;
    return resource(std::move(path), std::string(name), kShareKind, std::move(comment));
}

void DiscoveredResources::add(NetworkResource resource) {
    if (core::trim_blanks(resource.path).empty()) return;
    // The first entry for an address stays, and a later one is dropped even if it has a comment
    // the first lacks. Case is ignored for ASCII letters only.
    const bool held = std::ranges::any_of(resources_, [&](const NetworkResource& known) {
        return core::equals_ascii_ignore_case(known.path, resource.path);
    });
    if (!held) resources_.push_back(std::move(resource));
}

// Callable on an rvalue only, because it moves the list out; the collection is spent afterwards.
NetworkDiscoveryResult DiscoveredResources::finish(std::string_view source) && {
    // Kinds are ordered by their text and names without regard to case. Entries equal in both keep
    // the order in which they were added.
    std::ranges::stable_sort(resources_, [](const NetworkResource& a, const NetworkResource& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return core::to_lower_full(a.name) < core::to_lower_full(b.name);
    });
    return {true, std::move(resources_), std::nullopt, std::string(source)};
}

}  // namespace tervane::platform
