#pragma once
// The query of an index the operating system keeps. This host has no Windows Search, so the one
// connector is listed as unavailable and a search answers so without starting a process.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/command_context.hpp"
#include "dispatch/command_task.hpp"
#include "tervane/core/clock.hpp"
#include "tervane/core/error.hpp"
#include "tervane/search/external_index.hpp"

namespace tervane::desktop {

std::vector<search::ExternalIndexConnector> list_external_index_connectors();

CommandTask<core::Result<search::ExternalIndexResult>> search_external_index(CommandContext& context,
                                                                             const core::Clock& clock,
                                                                             std::string connector, std::string query,
                                                                             std::optional<std::uint64_t> limit);

}  // namespace tervane::desktop
