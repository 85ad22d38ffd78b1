/*
 * Runs one blocking HTTPS GET through libcurl and passes the answer to the receiver's callbacks as
 * it arrives. https_get sets up the handle, and during curl_easy_perform libcurl calls on_header
 * and on_body with a pointer to the Transfer on https_get's stack. Header lines gather in pending,
 * which becomes head once the response proves to be the final one. A callback that returns false
 * ends the transfer, and the outcome then says stopped instead of giving a failure text.
 */
#include "tervane/core/https_client.hpp"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "tervane/core/unicode_text.hpp"

namespace tervane::core {
namespace {

void init_curl_once() {
    // curl_global_init has to come before the first handle, and once per process is enough;
    // call_once keeps threads that start together from running it twice.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool is_redirect(long status) { return status >= 300 && status < 400; }

struct Transfer {
    const HttpsReceiver& receiver;
    CURL* curl = nullptr;
    HttpsResponseHead pending;              // the head being received
    std::optional<HttpsResponseHead> head;  // the final head, once complete
    bool head_refused = false;
    bool body_refused = false;

    // A redirect's head is followed, not final; any other head is handed on when its last line is in.
    void end_of_head() {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        pending.status = status;
        if (status < 200 || is_redirect(status)) return;
        head = std::move(pending);
        if (receiver.on_head && !receiver.on_head(*head)) head_refused = true;
    }
};

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* state) {
    auto* transfer = static_cast<Transfer*>(state);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // Each response on the way, also one that redirects, opens with a status line; clearing
        // pending here keeps its headers out of the next one.
        transfer->pending = {};
    } else if (trim_blanks(line).empty()) {
        transfer->end_of_head();
        // A count other than the one received makes libcurl abort the transfer, so
        // curl_easy_perform returns an error.
        if (transfer->head_refused) return 0;
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        // Splits at the first colon, so a value may hold more of them: "X: a:b" gives "X" and
        // "a:b".
        transfer->pending.headers.emplace_back(std::string(trim_blanks(line.substr(0, colon))),
                                               std::string(trim_blanks(line.substr(colon + 1))));
    }
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* state) {
    auto* transfer = static_cast<Transfer*>(state);
    if (transfer->receiver.on_body && !transfer->receiver.on_body(std::string_view(data, size * count))) {
        transfer->body_refused = true;
        return 0;
    }
    return size * count;
}

struct CurlCleanup {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

// Names compare without regard to ASCII case, and of repeated headers the first one received wins.
std::optional<std::string> HttpsResponseHead::header(std::string_view name) const {
    const std::string wanted = ascii_lower(name);
    for (const auto& [key, value] : headers)
        if (ascii_lower(key) == wanted) return value;
    return std::nullopt;
}

HttpsOutcome https_get(const HttpsRequest& request, const HttpsReceiver& receiver) {
    init_curl_once();
    std::unique_ptr<CURL, CurlCleanup> curl(curl_easy_init());
    if (!curl) return {.head = std::nullopt, .failure = "the HTTPS client could not start", .stopped = false};
    std::unique_ptr<curl_slist, ListCleanup> headers;
    for (const auto& [name, value] : request.headers) {
        std::string line = name;
        line.append(": ").append(value);
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    }
    Transfer transfer{.receiver = receiver, .curl = curl.get(), .pending = {}, .head = std::nullopt};
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    // libcurl keeps this pointer and not a copy, so the list must live until the transfer is done.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, request.max_redirects);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.time_limit.count()));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (request.ca_file) {
        curl_easy_setopt(c, CURLOPT_CAINFO, request.ca_file->c_str());
        // Turns off libcurl's default certificate directory, which would otherwise count beside
        // ca_file.
        curl_easy_setopt(c, CURLOPT_CAPATH, nullptr);
    }
    // Worker threads must not receive the timeout signals of the system resolver.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);

    const CURLcode code = curl_easy_perform(c);
    HttpsOutcome outcome;
    outcome.head = std::move(transfer.head);
    outcome.stopped = transfer.head_refused || transfer.body_refused;
    // A refusal by a callback also ends in an error code, hence the test of stopped. A status such
    // as 404 is no failure here: code is CURLE_OK and head carries the 404.
    if (code != CURLE_OK && !outcome.stopped)
        outcome.failure = error_text[0] != '\0' ? std::string(error_text) : std::string(curl_easy_strerror(code));
    return outcome;
}

}  // namespace tervane::core
