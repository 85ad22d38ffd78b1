/*
 * Registers the preview commands and, on installation, adds the sources service built from the
 * process environment, which the preview handlers then receive by injection.
 */
#include "preview/preview_subsystem.hpp"

#include <memory>

#include "preview/preview_command_rows.hpp"
#include "preview/preview_sources.hpp"

namespace tervane::desktop {
namespace {

void install_preview(Installation& installation) {
    installation.services.add(
        std::make_shared<PreviewSourcesService>(preview_sources_service(core::process_environment())));
}

}  // namespace

const Subsystem kPreviewSubsystem{"preview", preview_command_rows, install_preview};

}  // namespace tervane::desktop
