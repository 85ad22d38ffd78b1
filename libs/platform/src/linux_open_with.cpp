// Open With on Linux: the desktop entries GIO knows for the file's type.

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <set>

#include <gio/gunixfdlist.h>

#include "gio_launch.hpp"
#include "linux_launch_rules.hpp"
#include "session_bus.hpp"
#include "tervane/core/file_uri.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/platform/gio_external_opener.hpp"
#include "tervane/platform/linux_platform.hpp"
#include "tervane/platform/terminal_catalogue.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kItemNotFound = "The item could not be found.";
constexpr std::string_view kAppNotAvailable = "The selected application is not available.";
constexpr std::string_view kAppNotStarted = "The selected application could not be started.";
constexpr std::string_view kProgramNotFound = "The selected program was not found.";
constexpr std::string_view kProgramNotStarted = "Could not start the selected program. Choose an executable file.";
constexpr std::string_view kNoChooser = "The app chooser is not available on this desktop.";
constexpr std::string_view kChooserFailed = "The system could not open the app chooser.";
// As much of the file as GIO's type sniffing reads.
constexpr std::size_t kSniffBytes = 4096;
// The portal answers at once with a request handle; the dialog itself runs on its own.
constexpr int kPortalTimeoutMs = 5000;

struct GListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using AppList = std::unique_ptr<GList, GListFree>;

// Guesses from the file name and up to 4096 leading bytes together. A folder, an unreadable file
// or an empty one leaves length at 0, so the name alone decides: notes.txt still comes out as a
// text type.
std::string content_type_of(const std::filesystem::path& path) {
    // Only a regular file is read, and never waited on.
    std::array<char, kSniffBytes> head{};
    gsize length = 0;
    if (auto file = core::open_regular_file(path, O_RDONLY)) {
        const ssize_t got = ::read(file->get(), head.data(), head.size());
        // read returns -1 on failure; cast to gsize that would become a huge length, so only a
        // positive count is taken.
        if (got > 0) length = static_cast<gsize>(got);
    }
    gchar* type = g_content_type_guess(path.filename().c_str(), reinterpret_cast<const guchar*>(head.data()), length,
                                       nullptr);
    std::string out(type ? type : "application/octet-stream");
    g_free(type);
    return out;
}

// Appends to a list owned by the caller, which must outlive the collector. The order of add calls
// is the order of the rows, so an app met twice keeps its earlier place.
class AppCollector {
public:
    explicit AppCollector(std::vector<OpenWithApp>& out) : out_(out) {}
    // Each app once, never the program's own entry.
    void add(GAppInfo* app) {
        if (app == nullptr || is_own_entry(app)) return;
        const std::string id = desktop_app_id(app);
        // An app without an id could not be started later by open_with_app, so it is left out;
        // insert reports false for an id already listed.
        if (id.empty() || !seen_.insert(id).second) return;
        const char* name = g_app_info_get_name(app);
        out_.push_back({std::string(kDesktopAppPrefix) + id, name ? name : id, false});
    }
    void add_all(const AppList& list) {
        for (GList* node = list.get(); node != nullptr; node = node->next) add(G_APP_INFO(node->data));
    }

private:
    std::vector<OpenWithApp>& out_;
    std::set<std::string> seen_;
};

// An installed entry other than the program's own, by the id the list gave.
GObjectPtr<GAppInfo> installed_app(std::string_view app_id) {
    // Null covers an id without the prefix, an entry that is not installed and the program's own
    // entry; open_with_app gives one answer for all three.
    if (!app_id.starts_with(kDesktopAppPrefix)) return nullptr;
    const std::string id(app_id.substr(kDesktopAppPrefix.size()));
    GObjectPtr<GAppInfo> app(G_APP_INFO(g_desktop_app_info_new(id.c_str())));
    if (app && is_own_entry(app.get())) return nullptr;
    return app;
}

}  // namespace

// The first row is a fixed one whose id open_with_app recognises. After it come the type's default
// app, the recommended ones and the fallbacks, so a default app that is also recommended shows
// once under its own name, besides the fixed row.
std::vector<OpenWithApp> LinuxPlatform::open_with_apps(const Path& path) {
    std::vector<OpenWithApp> out{{"default", "Default app", true}};
    const std::string type = content_type_of(path);
    AppCollector apps(out);
    const GObjectPtr<GAppInfo> type_default(g_app_info_get_default_for_type(type.c_str(), FALSE));
    apps.add(type_default.get());
    apps.add_all(AppList(g_app_info_get_recommended_for_type(type.c_str())));
    apps.add_all(AppList(g_app_info_get_fallback_for_type(type.c_str())));
    return out;
}

core::Result<void> LinuxPlatform::open_with_app(const Path& path, std::string_view app_id) {
    if (!item_exists(path)) return core::fail(located_error(core::ErrorCode::NotFound, kItemNotFound, path));
    if (app_id.empty() || app_id == "default") return open_item(path);
    if (app_id == "openas") return open_with_chooser(path);
    // Only what the list offers is started: a command line or program name from the page is not.
    const auto app = installed_app(app_id);
    if (!app) return core::fail(located_error(core::ErrorCode::InvalidInput, kAppNotAvailable, path));
    // A value here means failure: the launch gives back a reason, possibly empty, and nothing on
    // success. An empty reason adds no detail to the error.
    if (auto reason = launch_desktop_app(app.get(), {item_launch_uri(path)})) {
        auto error = located_error(core::ErrorCode::Internal, kAppNotStarted, path);
        return core::fail(reason->empty() ? error : core::with_code(std::move(error), *reason));
    }
    return {};
}

core::Result<void> LinuxPlatform::open_with_chooser(const Path& path) {
    if (!item_exists(path)) return core::fail(located_error(core::ErrorCode::NotFound, kItemNotFound, path));
    // O_PATH names the item without opening its contents, so it works for folders and for files
    // the user may not read. The item can vanish after the check above, hence the second NotFound.
    const core::UniqueFd item(::open(path.c_str(), O_PATH | O_CLOEXEC));
    if (!item.valid()) return core::fail(located_error(core::ErrorCode::NotFound, kItemNotFound, path));
    GUnixFDList* fds = g_unix_fd_list_new();
    // The list duplicates the descriptor, so item still closes its own. The returned handle is an
    // index into the list, 0 here, not a descriptor number, and the h in the message refers to
    // that index.
    const gint handle = g_unix_fd_list_append(fds, item.get(), nullptr);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "ask", g_variant_new_boolean(TRUE));
    BusReply reply = call_session_bus_with_fds({"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                "org.freedesktop.portal.OpenURI", "OpenFile", kPortalTimeoutMs},
                                               g_variant_new("(sha{sv})", "", handle, &options), fds,
                                               G_VARIANT_TYPE("(o)"));
    g_object_unref(fds);
    if (reply.value) return {};
    // No answer from the portal is taken to mean that the desktop has no chooser; an error sent
    // back by it is a failure of its own and keeps the bus error name.
    if (!reply.reached()) return core::fail(located_error(core::ErrorCode::ProviderUnsupported, kNoChooser, path));
    return core::fail(
        core::with_code(located_error(core::ErrorCode::Internal, kChooserFailed, path), reply.error_name));
}

core::Result<void> LinuxPlatform::open_with_program(const Path& program, const Path& file) {
    if (!item_exists(file)) return core::fail(located_error(core::ErrorCode::NotFound, kItemNotFound, file));
    std::error_code failed;
    // Links are followed, and the error_code form turns a failed lookup into not found instead of
    // an exception.
    if (!std::filesystem::is_regular_file(program, failed))
        return core::fail(located_error(core::ErrorCode::NotFound, kProgramNotFound, program));
    if (auto started = launcher_->launch({program, {file.string()}, std::nullopt}); !started)
        return core::fail(core::with_code(std::move(started).error(), kProgramNotStarted));
    return {};
}

}  // namespace tervane::platform
