/*
 * Settles which id this device goes by: the configured one, else the one kept in the config
 * directory, else a new UUID that is stored for the next start. Stored text is used only if it
 * passes is_usable_device_id.
 */
#include "tervane/transfer/device_id.hpp"

#include <algorithm>
#include <system_error>

#include "tervane/core/atomic_file.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/core/uuid.hpp"

namespace tervane::transfer {

namespace {

// U+0000 to U+001F and U+007F to U+009F.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

}  // namespace

bool is_usable_device_id(std::string_view id) {
    // The size limit counts bytes, not characters. UTF-8 is checked before the text is split into
    // code points.
    if (id.empty() || id.size() > kMaxDeviceIdBytes || !core::is_valid_utf8(id)) return false;
    const auto chars = core::code_points(id);
    return std::none_of(chars.begin(), chars.end(), is_control);
}

std::string load_nearby_device_id(std::string_view setting_device_id, const std::filesystem::path& config_dir) {
    // A set id belongs to the user: the file is neither read nor written.
    if (const auto configured = core::trim_blanks(setting_device_id); !configured.empty())
        return std::string(configured);

    const auto file = config_dir / kDeviceIdFileName;
    if (auto text = core::read_regular_file(file)) {
        if (const auto kept = core::trim_blanks(*text); is_usable_device_id(kept)) return std::string(kept);
    }

    // Reached when the file is missing, unreadable or holds an unusable id, which the write then
    // replaces. Storing is best effort: if it fails, this id is still returned, and the next load
    // makes another.
    std::string id = core::new_uuid_v4();
    std::error_code ignored;
    std::filesystem::create_directories(config_dir, ignored);
    (void)core::write_file_atomically(file, id + "\n");
    return id;
}

}  // namespace tervane::transfer
