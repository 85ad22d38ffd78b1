/*
 * Binds the browsing commands to the folder-reading code and to the stores and services it needs.
 * The commands that walk folders are coroutines that check their request id where they have one,
 * then hand the work to the context's blocking call and await its result. The stream and the
 * folder-size command also register their id with the context's cancellations, which is how
 * cancel_stream reaches them. Resolving typed input and finding a parent folder return directly.
 */
#include "browsing/listing_commands.hpp"

#include <optional>
#include <span>
#include <utility>

#include "browsing/path_input_resolution.hpp"
#include "content/content_store.hpp"
#include "content/listing_content_lookups.hpp"
#include "network/network_folder.hpp"
#include "settings/settings_store.hpp"
#include "shell_integration/link_info_reader.hpp"
#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

// Adapts a Channel to the sink the enrichment code writes to. An exception from the channel
// becomes false here, so none escapes into the streaming loop.
class ChannelBatches final : public BatchSink {
public:
    explicit ChannelBatches(Channel channel) : channel_(std::move(channel)) {}
    bool send(std::string compact_json) override {
        // A host that cannot deliver any more (its page is gone) ends the stream.
        try {
            channel_.send_json(std::move(compact_json));
            return true;
        } catch (...) {
            return false;
        }
    }

private:
    Channel channel_;
};

}  // namespace

// The id and path are taken by value so that the coroutine frame owns them across the suspension.
// The objects passed by reference must outlive the task.
CommandTask<core::Result<DirectoryStreamSummary>> list_directory_stream(CommandContext& context, ContentStore& content,
                                                                        const SettingsStore& settings,
                                                                        const core::Clock& clock,
                                                                        std::string request_id, std::string path,
                                                                        std::uint64_t batch_size, Channel on_batch) {
    if (core::trim_blanks(request_id).empty())
        co_return core::fail(core::ErrorCode::InvalidInput, "requestId must not be empty.");
    if (core::trim_blanks(path).empty()) co_return core::fail(core::ErrorCode::InvalidInput, "The path is empty.");
    // Made after the blank checks, so a rejected request never registers an id. It has to be a
    // named local: its flag is read throughout the blocking work, and the registration lasts until
    // the coroutine ends.
    const CancelRegistration registration(context.cancellations, request_id);
    ChannelBatches sink(std::move(on_batch));
    StoreContentLookups lookups(content);
    // Read once, so a settings change during the stream does not affect its later batches.
    const bool portable_sync = settings.snapshot().tags.portable_sync;
    const StreamWork work{
        .source = host_folder_source(),
        .clock = clock,
        .cancelled = registration.flag(),
        .batch_size = effective_batch_size(batch_size),
        .batches = {lookups, link_file_reader(), portable_sync, path, request_id, sink},
    };
    // Capturing by reference works because work, the sink and the lookups live in the coroutine
    // frame, which stays in place while this await is pending.
    co_return co_await context.blocking("Directory stream", [&work] { return run_directory_stream(work); });
}

bool cancel_stream(CommandContext& context, const std::string& request_id) {
    return context.cancellations.cancel(request_id);
}

CommandTask<core::Result<std::vector<ChildFolder>>> list_child_folders_command(CommandContext& context,
                                                                               std::string path, bool show_hidden) {
    co_return co_await context.blocking("Folder listing",
                                        [&] { return list_child_folders(host_folder_source(), path, show_hidden); });
}

CommandTask<core::Result<FolderStructure>> folder_structure_command(CommandContext& context,
                                                                    const core::Environment& environment,
                                                                    std::string path) {
    co_return co_await context.blocking("Folder structure",
                                        [&] { return folder_structure(host_folder_source(), path, environment); });
}

// Shares the cancellation registry with the listing stream, so cancel_stream stops either by id.
// As there, the registration must stay in scope until the measuring returns.
CommandTask<core::Result<FolderSizes>> calculate_folder_sizes(CommandContext& context, std::string request_id,
                                                              std::vector<std::string> paths) {
    if (core::trim_blanks(request_id).empty())
        co_return core::fail(core::ErrorCode::InvalidInput, "Request id is empty.");
    const CancelRegistration registration(context.cancellations, request_id);
    co_return co_await context.blocking(
        "Folder size", [&] { return measure_folder_sizes(host_folder_source(), paths, registration.flag()); });
}

core::Result<core::LocationRef> resolve_path_input_command(platform::PlatformBridge& platform,
                                                           const core::Environment& environment,
                                                           const std::string& input) {
    PlatformNetworkFolders network(platform);
    // Only the three references are given; the platform name and path dialect keep the defaults of
    // PathInputContext.
    return resolve_path_input(input, {environment, host_folder_source(), network});
}

// The context is not used; the answer comes from the location's text alone, in the host's path
// dialect.
std::optional<core::LocationRef> local_parent_location_command(CommandContext&, const core::LocationRef& location) {
    return local_parent_location(location);
}

}  // namespace tervane::desktop
