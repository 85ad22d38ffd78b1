/*
 * Keeps a map of device id to fingerprint in step with a JSON file that is read once, at
 * construction. Callers get copies, so they hold no lock while using them.
 */
#include "nearby/nearby_pins.hpp"
#include "tervane/core/json_record_codec.hpp"

#include "tervane/core/atomic_file.hpp"

namespace tervane::desktop {

NearbyPins::NearbyPins(std::filesystem::path file) : file_(std::move(file)) {
    auto text = core::read_regular_file(file_);
    if (!text) return;
    auto pins = core::json::read_text<std::vector<NearbyPin>>(*text);
    if (!pins) return;
    // When the file lists a device id twice, the later record wins.
    for (auto& pin : *pins) pins_[pin.device_id] = std::move(pin.fingerprint);
}

std::map<std::string, std::string> NearbyPins::snapshot() const {
    std::scoped_lock lock(mutex_);
    return pins_;
}

core::Result<std::map<std::string, std::string>> NearbyPins::pin(const std::string& device_id,
                                                                 const std::string& fingerprint) {
    std::scoped_lock lock(mutex_);
    // The change is made on a copy and kept only once the file is written, so a failed write
    // leaves the old pins in force. The lock spans the write, so two calls cannot drop each
    // other's pin.
    auto next = pins_;
    next[device_id] = fingerprint;
    std::vector<NearbyPin> records;
    records.reserve(next.size());
    for (const auto& [id, print] : next) records.push_back({id, print});
    TRY_VOID(core::write_file_atomically(file_, core::json::to_pretty(records) + "\n"));
    pins_ = std::move(next);
    return pins_;
}

}  // namespace tervane::desktop

namespace tervane::core::json {
template struct Codec<desktop::NearbyPin>;
}  // namespace tervane::core::json
