/*
 * Turns nearby transfer events into compact JSON and tells which job statuses are final. Each
 * event record has a field table holding its tag and its JSON field names. serialize_nearby_event
 * picks the table by the type held in the variant, so the tag and the body come from the same
 * record.
 */
#include "tervane/transfer/events.hpp"
#include "tervane/core/json_record_codec.hpp"

#include "tervane/transfer/tagged_json.hpp"

namespace tervane::core::json {

using namespace transfer;  // NOLINT(google-build-using-namespace): the field tables name these records

template <>
struct Fields<IncomingOfferEvent> {
    using T = IncomingOfferEvent;
    static constexpr std::string_view name = "incomingOffer";
    static constexpr auto list = std::tuple{field("offer", &T::offer, required)};
};
template <>
struct Fields<IncomingResolvedEvent> {
    using T = IncomingResolvedEvent;
    static constexpr std::string_view name = "incomingResolved";
    static constexpr auto list = std::tuple{field("pairingId", &T::pairing_id, required)};
};
template <>
struct Fields<AlwaysAllowEvent> {
    using T = AlwaysAllowEvent;
    static constexpr std::string_view name = "alwaysAllow";
    static constexpr auto list = std::tuple{
        field("deviceId", &T::device_id, required),
        field("deviceName", &T::device_name, required),
    };
};
template <>
struct Fields<JobUpdatedEvent> {
    using T = JobUpdatedEvent;
    static constexpr std::string_view name = "jobUpdated";
    static constexpr auto list = std::tuple{field("job", &T::job, required)};
};

// Explicit instantiation places the members of these codecs in this translation unit.
template struct Codec<NearbyTransferJob>;
template struct Codec<IncomingOfferEntry>;
template struct Codec<IncomingOffer>;
template struct Codec<NearbyStatus>;
template struct Codec<DiscoveredDevice>;

}  // namespace tervane::core::json

namespace tervane::transfer {

// The match is exact, and text equal to none of the four counts as not final, so a new end status
// has to be added here.
bool is_final_status(std::string_view value) {
    return value == status::completed || value == status::failed || value == status::cancelled ||
           value == status::declined;
}

std::string serialize_nearby_event(const NearbyEvent& event) {
    return std::visit(
        [](const auto& variant) {
            using T = std::decay_t<decltype(variant)>;
            // T has lost its const and reference, so it names a Fields specialization: a
            // JobUpdatedEvent gets the kind "jobUpdated". An event type without a table does not
            // compile.
            return tagged_object("kind", core::json::Fields<T>::name, core::json::to_compact(variant));
        },
        event);
}

}  // namespace tervane::transfer
