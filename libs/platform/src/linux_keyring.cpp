// The keyring on Linux: the desktop's Secret Service through libsecret, under this program's own
// schema, so a lookup never reads another program's items.

#include <libsecret/secret.h>

#include <memory>

#include "linux_network.hpp"
#include "session_bus.hpp"
#include "tervane/platform/linux_platform.hpp"

namespace tervane::platform {
namespace {

constexpr const char* kSecretServiceName = "org.freedesktop.secrets";
constexpr int kPresenceLimitMs = 1000;
constexpr const char* kKeyAttribute = "key";
constexpr std::string_view kKeyringFailed = "The system keyring could not complete the request.";
constexpr std::string_view kKeyringLocked = "The system keyring is locked.";

// The schema is built once and lives as long as the process, so its address can be handed to every
// call. Zeroing it first leaves the entry after `key` empty, which ends the attribute list.
const SecretSchema* tervane_schema() {
    static const SecretSchema schema = [] {
        SecretSchema out{};
        out.name = "app.tervane.Secret";
        out.flags = SECRET_SCHEMA_NONE;
        out.attributes[0] = {kKeyAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return out;
    }();
    return &schema;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

core::TervaneError keyring_error(const GError& error) {
    // An error code means something only within its domain, so both are compared. A locked keyring
    // becomes AccessDenied and everything else Internal, with libsecret's own message attached in
    // either case.
    const bool locked = error.domain == SECRET_ERROR && error.code == SECRET_ERROR_IS_LOCKED;
    return core::with_code(core::new_tervane_error(locked ? core::ErrorCode::AccessDenied : core::ErrorCode::Internal,
                                                   locked ? kKeyringLocked : kKeyringFailed),
                           error.message);
}

}  // namespace

// A desktop without a Secret Service has no keyring, as a platform without one answers.
bool linux_keyring_present() { return bus_service_present(G_BUS_TYPE_SESSION, kSecretServiceName, kPresenceLimitMs); }

core::Result<void> LinuxPlatform::secret_store(std::string_view key, std::string_view secret) {
    if (!linux_keyring_present()) return core::fail(core::secret_service_unsupported_error());
    // A string_view need not end in a null character, and libsecret takes C strings, hence the
    // copies.
    const std::string name(key);
    const std::string value(secret);
    const std::string label = "Tervane: " + name;
    GError* raw = nullptr;
    // The attribute pairs are variadic and must end with nullptr. Storing under a key that already
    // exists updates that item, since the attributes match.
    secret_password_store_sync(tervane_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &raw,
                               kKeyAttribute, name.c_str(), nullptr);
    // Success is judged by the error alone; the call's boolean result is not used.
    if (const ErrorPtr error(raw); error) return core::fail(keyring_error(*error));
    return {};
}

core::Result<std::optional<std::string>> LinuxPlatform::secret_lookup(std::string_view key) {
    // With no keyring a lookup answers "nothing saved" rather than failing as store and delete do,
    // so a caller can go on without a password.
    if (!linux_keyring_present()) return std::optional<std::string>{};
    const std::string name(key);
    GError* raw = nullptr;
    gchar* found = secret_password_lookup_sync(tervane_schema(), nullptr, &raw, kKeyAttribute, name.c_str(), nullptr);
    if (const ErrorPtr error(raw); error) return core::fail(keyring_error(*error));
    // Null without an error means that no item has this key, which is an ordinary empty answer.
    if (!found) return std::optional<std::string>{};
    std::optional<std::string> out(found);
    // The secret leaves no copy behind in freed memory.
    secret_password_free(found);
    return out;
}

core::Result<void> LinuxPlatform::secret_delete(std::string_view key) {
    if (!linux_keyring_present()) return core::fail(core::secret_service_unsupported_error());
    const std::string name(key);
    GError* raw = nullptr;
    // Clearing a key that matches nothing returns FALSE but sets no error, so deleting an absent
    // secret succeeds.
    secret_password_clear_sync(tervane_schema(), nullptr, &raw, kKeyAttribute, name.c_str(), nullptr);
    if (const ErrorPtr error(raw); error) return core::fail(keyring_error(*error));
    return {};
}

}  // namespace tervane::platform
