/*
 * Generates the codec code for the section records, which sources including the header only refer
 * to. The header json_record_codec.hpp is needed here because an explicit instantiation requires
 * the template's definitions.
 */
#include "settings/settings_sections.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in settings_sections.hpp, compiled here once.
namespace tervane::core::json {
// Every extern template line in the header needs its partner in this list, or users of that codec
// fail to link.
template struct Codec<desktop::GeneralSettings>;
template struct Codec<desktop::AppearanceSettings>;
template struct Codec<desktop::SidebarSettings>;
template struct Codec<desktop::ViewSettings>;
template struct Codec<desktop::PreviewSettings>;
template struct Codec<desktop::SearchSettings>;
template struct Codec<desktop::RecentsSettings>;
template struct Codec<desktop::OperationSettings>;
template struct Codec<desktop::TagsSettings>;
template struct Codec<desktop::IntegrationSettings>;
template struct Codec<desktop::NearbyTransferSettings>;
template struct Codec<desktop::ActionsSettings>;
template struct Codec<desktop::AdvancedSettings>;
template struct Codec<desktop::UpdateSettings>;
template struct Codec<desktop::ShellSettings>;
template struct Codec<desktop::ExtrasSettings>;
}  // namespace tervane::core::json
