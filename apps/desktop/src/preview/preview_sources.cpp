#include "preview/preview_sources.hpp"

#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

#include "tervane/core/app_directories.hpp"

namespace tervane::desktop {
namespace {

constexpr std::chrono::milliseconds kGatePoll{20};
// A test that never opens the gate still ends.
constexpr std::chrono::seconds kGateLimit{30};

void wait_for_gate(const std::filesystem::path& gate) {
    const auto until = std::chrono::steady_clock::now() + kGateLimit;
    std::error_code ignored;
    while (!std::filesystem::exists(gate, ignored) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(kGatePoll);
}

core::Result<std::string> archive_entries_not_opened(const preview::ArchiveEntryPath&) {
    return core::unexpected(
        core::new_tervane_error(core::ErrorCode::ProviderUnsupported, "Archive entries cannot be previewed yet."));
}

}  // namespace

PreviewSourcesService preview_sources_service(const core::Environment& environment) {
    PreviewSourcesService service;
    service.sources = preview::builtin_preview_sources();
    if (const auto gate = environment.get("TERVANE_TEST_PREVIEW_GATE")) {
        for (auto& [kind, handler] : service.sources.handlers)
            handler = [gate = std::filesystem::path(*gate), inner = std::move(handler)](preview::HandlerCall call) {
                wait_for_gate(gate);
                return inner(std::move(call));
            };
    }
    service.open_archive_entry = archive_entries_not_opened;
    if (const auto cache_home = core::xdg_base_directory(core::XdgBaseDirectory::cache, environment))
        service.thumbnail_folders = preview::shared_thumbnail_folders(*cache_home);
    return service;
}

}  // namespace tervane::desktop
