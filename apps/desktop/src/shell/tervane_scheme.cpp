/*
 * Answers requests of the page's scheme from the embedded assets. Once registered on a context,
 * the handler checks the method, maps the path to an asset and passes the bytes or an error text
 * to one function that builds the response. Only HTML answers carry the content security policy.
 */
#include "shell/tervane_scheme.hpp"

#include <string>

#include "tervane/assets/content_security_policy.hpp"
#include "tervane/assets/embedded_assets.hpp"

namespace tervane::desktop::shell {
namespace {

constexpr int kStatusOk = 200;
constexpr int kStatusNotFound = 404;
constexpr int kStatusMethodNotAllowed = 405;
constexpr int kStatusServerError = 500;

void finish(WebKitURISchemeRequest* request, int status, std::string_view content_type, std::string body,
            bool with_policy) {
    // Taken before the body is moved from, since its size is not dependable afterwards.
    const auto length = static_cast<gssize>(body.size());
    // The bytes object takes over this heap string and deletes it when its last reference goes, so
    // WebKit can read the stream after this function has returned, without a copy of the body.
    auto* owned = new std::string(std::move(body));
    GBytes* bytes = g_bytes_new_with_free_func(
        owned->data(), owned->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, length);
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
    webkit_uri_scheme_response_set_content_type(response, std::string(content_type).c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    if (with_policy)
        soup_message_headers_append(headers, "Content-Security-Policy",
                                    std::string(assets::kContentSecurityPolicy).c_str());
    // Nothing is cached: every request decompresses its file anew.
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    // The request holds its own references by now; these three calls release only the local ones.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    // A missing method is treated as GET; others, HEAD included, get an empty 405 answer.
    if (method != nullptr && std::string_view(method) != "GET") {
        finish(request, kStatusMethodNotAllowed, "text/plain", "", false);
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    const std::string_view asset_path = assets::asset_path_for_request(path != nullptr ? path : "");
    auto asset = assets::load_asset(asset_path);
    if (!asset) {
        // An unknown path gives 404, while a failure to load an asset for another reason gives
        // 500; both carry the error's message as plain text.
        const bool missing = asset.error().code == core::ErrorCode::NotFound;
        finish(request, missing ? kStatusNotFound : kStatusServerError, "text/plain", asset.error().message, false);
        return;
    }
    // A prefix test, so a type with a parameter such as "text/html; charset=utf-8" also counts as
    // a page.
    const bool page = asset->content_type.starts_with("text/html");
    finish(request, kStatusOk, asset->content_type, std::move(asset->bytes), page);
}

}  // namespace

void register_tervane_scheme(WebKitWebContext* context) {
    const std::string scheme(kTervaneScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace tervane::desktop::shell
