/*
 * Passes keyring requests to the platform on the blocking pool, after refusing a blank key before
 * any pool work is queued. The platform's errors come back unchanged.
 */
#include "network/keyring_commands.hpp"

#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

// Used only as a test: a key such as " a " passes and reaches the platform with its blanks, so
// store, lookup and delete must be given the same spelling.
bool blank(std::string_view key) { return core::trim_blanks(key).empty(); }

}  // namespace

CommandTask<core::Result<void>> secret_store(CommandContext& context, platform::PlatformBridge& platform,
                                             std::string key, std::string value) {
    // Only the key is checked; an empty value goes on to the platform.
    if (blank(key)) co_return core::fail(core::ErrorCode::InvalidInput, kKeyringKeyEmpty);
    co_return co_await context.blocking("Keyring", [&] { return platform.secret_store(key, value); });
}

CommandTask<core::Result<std::optional<std::string>>> secret_lookup(CommandContext& context,
                                                                    platform::PlatformBridge& platform,
                                                                    std::string key) {
    if (blank(key)) co_return core::fail(core::ErrorCode::InvalidInput, kKeyringKeyEmpty);
    // The optional inside the result lets an answer without a value be told apart from a failed
    // lookup.
    co_return co_await context.blocking("Keyring", [&] { return platform.secret_lookup(key); });
}

CommandTask<core::Result<void>> secret_delete(CommandContext& context, platform::PlatformBridge& platform,
                                              std::string key) {
    if (blank(key)) co_return core::fail(core::ErrorCode::InvalidInput, kKeyringKeyEmpty);
    co_return co_await context.blocking("Keyring", [&] { return platform.secret_delete(key); });
}

}  // namespace tervane::desktop
