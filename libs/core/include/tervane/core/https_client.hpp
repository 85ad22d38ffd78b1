#pragma once
// One HTTPS GET through libcurl: the peer's certificate and host name verified, https only
// (redirects too), a limit on redirects and on the whole exchange, and the body handed to the
// caller piece by piece, so the caller enforces its own size cap while the bytes arrive.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tervane::core {

struct HttpsRequest {
    std::string url;
    // Sent besides the ones every request carries, as (name, value).
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds time_limit{0};  // the whole exchange, from connecting to the last byte
    long max_redirects = 0;
    // The one bundle of trusted certificate authorities; empty: the system's.
    std::optional<std::filesystem::path> ca_file;
};

struct HttpsResponseHead {
    long status = 0;
    std::vector<std::pair<std::string, std::string>> headers;  // as received, values trimmed
    // The first header of that name, ASCII case ignored.
    std::optional<std::string> header(std::string_view name) const;
};

// What the caller does with the final response: told its head once, then each piece of its body.
// Either may stop the transfer by answering false; the transfer then ends as stopped.
struct HttpsReceiver {
    std::function<bool(const HttpsResponseHead&)> on_head;
    std::function<bool(std::string_view piece)> on_body;
};

struct HttpsOutcome {
    // Absent when no final response head arrived (no connection, a TLS failure, the time limit
    // before the head, too many redirects, a redirect to another scheme).
    std::optional<HttpsResponseHead> head;
    // The transport's text when the exchange failed (before or after the head); empty on success.
    std::optional<std::string> failure;
    // The receiver ended the transfer.
    bool stopped = false;
};

HttpsOutcome https_get(const HttpsRequest& request, const HttpsReceiver& receiver);

}  // namespace tervane::core
