/*
 * Sends one desktop notification over the session bus and reports whether the server answered. The
 * texts are made valid UTF-8 first, and the body is escaped when a preceding query shows that the
 * server reads markup, so one notification costs two bus calls.
 */
#include <memory>

#include "linux_desktop.hpp"
#include "session_bus.hpp"

namespace tervane::platform {
namespace {

constexpr int kNotificationTimeoutMs = 3000;
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kApplicationName = "Tervane";
constexpr std::int32_t kServerDefaultExpiry = -1;

// Servers that read markup in the body would swallow "<" and "&"; the body is plain text.
bool server_reads_markup() {
    BusReply reply = call_session_bus({kService, kPath, kService, "GetCapabilities", kNotificationTimeoutMs}, nullptr,
                                      G_VARIANT_TYPE("(as)"));
    // Without an answer the body is treated as plain text and goes out unescaped.
    if (!reply.value) return false;
    GVariantIter* capabilities = nullptr;
    g_variant_get(reply.value.get(), "(as)", &capabilities);
    bool markup = false;
    const gchar* capability = nullptr;
    // The "&s" format borrows each string from the reply, so the strings aren't freed, while the
    // iterator is.
    while (g_variant_iter_next(capabilities, "&s", &capability))
        if (g_strcmp0(capability, "body-markup") == 0) markup = true;
    g_variant_iter_free(capabilities);
    return markup;
}

std::string valid_utf8(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

}  // namespace

bool send_desktop_notification(std::string_view title, std::string_view body) {
    // D-Bus strings must be UTF-8.
    const std::string summary = valid_utf8(title);
    std::string text = valid_utf8(body);
    if (server_reads_markup()) {
        // A body of "a < b" is sent as "a &lt; b"; the summary stays as it is.
        gchar* escaped = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
        text = escaped;
        g_free(escaped);
    }
    // Replacing id 0 asks for a new notification, and the two null builders give an empty action
    // list and empty hints.
    GVariant* arguments = g_variant_new("(susssasa{sv}i)", kApplicationName, 0u, "", summary.c_str(), text.c_str(),
                                        nullptr, nullptr, kServerDefaultExpiry);
    return call_session_bus({kService, kPath, kService, "Notify", kNotificationTimeoutMs}, arguments,
                            G_VARIANT_TYPE("(u)"))
               .value != nullptr;
}

}  // namespace tervane::platform
