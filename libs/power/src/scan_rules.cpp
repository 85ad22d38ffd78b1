#include "tervane/power/scan_rules.hpp"

#include "tervane/power/rename_text.hpp"

namespace tervane::power {

bool is_hidden_name(std::string_view name) { return !name.empty() && name.front() == '.'; }

bool counts_as_link(const ops::ItemInfo& info, dev_t root_device) {
    return info.type == ops::ItemType::link || (info.type == ops::ItemType::folder && info.device != root_device);
}

std::string scan_warning(std::string_view path, const core::TervaneError& error) {
    return std::string(path) + ": " + error.message;
}

std::int64_t modified_ms(const ops::ItemInfo& info) {
    if (info.modified.tv_sec < 0) return 0;
    return info.modified.tv_sec * 1000 + info.modified.tv_nsec / 1'000'000;
}

std::string order_key(std::string_view text) { return lower_full(text); }

}  // namespace tervane::power
