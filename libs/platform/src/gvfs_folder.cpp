/*
 * Reaches network locations through GIO and GVfs: mounts a share and finds its local FUSE path,
 * lists the names under a URI, unmounts, and lists the folders below the FUSE mount points. GIO
 * operations run under a Probe, which lets one thread in at a time and cancels them after the
 * limit. Mounting and unmounting are asynchronous in GIO and made to block here: keep_answer fills
 * an Answer while Probe::run turns the context, then the matching _finish call reads it. Failures
 * travel as an ErrorPtr and mostly leave through network_error.
 */
#include "tervane/platform/gvfs_folder.hpp"

#include <dirent.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "gio_launch.hpp"
#include "tervane/platform/drive_rules.hpp"
#include "tervane/platform/network_discovery.hpp"
#include "tervane/platform/network_paths.hpp"

namespace tervane::platform {
namespace {

constexpr std::string_view kDenied = "Authentication failed or access to the network location was denied.";
constexpr std::string_view kUnreachable = "The network location is unreachable or offline.";
constexpr std::string_view kShareNotFound = "The network share could not be found.";
constexpr std::string_view kNotAFolder = "The network location is not a folder.";
constexpr std::string_view kUnsupported = "Network locations are not supported on this platform.";
constexpr std::string_view kFailed = "The network operation failed.";
constexpr std::string_view kGvfsFuseType = "fuse.gvfsd-fuse";
constexpr std::string_view kNoLocalPath = "GVfs gives this location no local path (its FUSE bridge is not running).";

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

core::TervaneError located(core::ErrorCode code, std::string_view message, std::string_view location,
                           std::string_view detail) {
    return core::with_location(core::with_code(core::new_tervane_error(code, message), detail), location);
}

core::TervaneError network_error(const GError& error, std::string_view location) {
    using core::ErrorCode;
    // Codes mean something only within their domain: code 1 of another domain would otherwise be
    // read as G_IO_ERROR_NOT_FOUND.
    if (error.domain != G_IO_ERROR) return located(ErrorCode::Internal, kFailed, location, error.message);
    switch (error.code) {
        case G_IO_ERROR_PERMISSION_DENIED:
        case G_IO_ERROR_FAILED_HANDLED:  // a password was needed and nobody could give it
            return located(ErrorCode::AccessDenied, kDenied, location, error.message);
        case G_IO_ERROR_HOST_NOT_FOUND:
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_CONNECTION_CLOSED:
        case G_IO_ERROR_NOT_CONNECTED:
        case G_IO_ERROR_TIMED_OUT:
        case G_IO_ERROR_CANCELLED:  // the probe's time limit
            return located(ErrorCode::NetworkUnavailable, kUnreachable, location, error.message);
        case G_IO_ERROR_BUSY: return located(ErrorCode::FileInUse, kDriveInUse, location, error.message);
        case G_IO_ERROR_NOT_FOUND: return located(ErrorCode::NotFound, kShareNotFound, location, error.message);
        case G_IO_ERROR_NOT_SUPPORTED:
            return located(ErrorCode::ProviderUnsupported, kUnsupported, location, error.message);
        default: return located(ErrorCode::Internal, kFailed, location, error.message);
    }
}

// One probe of a location, within the limit: a watchdog cancels its calls once the limit has
// passed. GIO's asynchronous calls answer on the calling thread's context, and GVfs keeps its
// connections to the backends bound to the context they were made on, so every probe runs one
// context of its own, one probe at a time.
class Probe {
public:
    // Waits for the probe before it to end, and only then starts the watchdog, so time spent
    // queueing does not count against the limit. The mutex is not recursive: a thread that holds a
    // Probe must not make a second one.
    explicit Probe(std::chrono::milliseconds limit)
        : lock_(mutex()), cancellable_(g_cancellable_new()), watchdog_([this, limit] { watch(limit); }) {
        g_main_context_push_thread_default(context());
    }
    ~Probe() {
        g_main_context_pop_thread_default(context());
        {
            // Set under the mutex so that the change cannot fall between the watchdog's check of
            // finished_ and its wait, where the notification would be missed and the join would
            // last until the limit.
            std::lock_guard lock(watch_mutex_);
            finished_ = true;
        }
        finished_changed_.notify_all();
        // Joined before the cancellable is released, because the watchdog may be cancelling it at
        // this moment.
        watchdog_.join();
        g_object_unref(cancellable_);
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    GCancellable* cancellable() const { return cancellable_; }
    // Runs the context until an asynchronous call has answered (a cancelled one answers too).
    void run(const bool& done) {
        while (!done) g_main_context_iteration(context(), TRUE);
    }

private:
    static std::mutex& mutex() {
        static std::mutex probes;
        return probes;
    }
    static GMainContext* context() {
        static GMainContext* const shared = g_main_context_new();
        return shared;
    }
    void watch(std::chrono::milliseconds limit) {
        std::unique_lock lock(watch_mutex_);
        // wait_for returns the predicate's value, so an early or spurious wake does not cancel;
        // false means the limit passed with the probe still open.
        if (!finished_changed_.wait_for(lock, limit, [this] { return finished_; })) g_cancellable_cancel(cancellable_);
    }

    // The order of the members matters. lock_ comes first, so it is taken before anything else and
    // released last; watchdog_ comes last, so its thread starts after the cancellable, mutex,
    // condition and flag it uses exist.
    std::lock_guard<std::mutex> lock_;
    GCancellable* cancellable_;
    std::mutex watch_mutex_;
    std::condition_variable finished_changed_;
    bool finished_ = false;
    std::thread watchdog_;
};

// Filled by keep_answer during Probe::run. It holds a reference of its own to the result and drops
// it when the caller's scope ends.
struct Answer {
    bool done = false;
    GAsyncResult* result = nullptr;
    ~Answer() {
        if (result) g_object_unref(result);
    }
};

void keep_answer(GObject*, GAsyncResult* result, gpointer answer) {
    auto& out = *static_cast<Answer*>(answer);
    // GIO drops its reference once the callback returns, while the _finish call comes after the
    // loop has ended, so one is taken here.
    out.result = G_ASYNC_RESULT(g_object_ref(result));
    out.done = true;
}

// Leaves `error` describing this query alone: a success resets it to null, whatever it held
// before. On failure the type is G_FILE_TYPE_UNKNOWN, so callers look at the error first.
GFileType query_type(GFile* file, Probe& probe, ErrorPtr& error) {
    GError* raw = nullptr;
    GObjectPtr<GFileInfo> info(
        g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_TYPE, G_FILE_QUERY_INFO_NONE, probe.cancellable(), &raw));
    error.reset(raw);
    return info ? g_file_info_get_file_type(info.get()) : G_FILE_TYPE_UNKNOWN;
}

// The login's one answer to a password request; a second request (the first answer was wrong)
// and every question are refused, so a mount never loops.
struct LoginAnswer {
    const MountLogin* login;
    bool asked = false;
};

// Runs on the probing thread from inside Probe::run, so the time the login's password function
// takes counts against the limit, and that function must not start another probe. With a correct
// password there is one request, answered HANDLED; after a wrong one the second request finds
// `asked` set, leaves `password` empty and is answered ABORTED.
void answer_password(GMountOperation* operation, const gchar*, const gchar* default_user, const gchar* default_domain,
                     GAskPasswordFlags flags, gpointer data) {
    auto& answer = *static_cast<LoginAnswer*>(data);
    std::optional<std::string> password;
    if (!answer.asked && answer.login->password) password = answer.login->password();
    answer.asked = true;
    if (!password) {
        g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
        return;
    }
    if ((flags & G_ASK_PASSWORD_NEED_USERNAME) != 0) {
        // default_user may be null, and a std::string cannot be built from a null pointer.
        const std::string user = answer.login->username.value_or(default_user ? default_user : "");
        g_mount_operation_set_username(operation, user.c_str());
    }
    if ((flags & G_ASK_PASSWORD_NEED_DOMAIN) != 0 && default_domain)
        g_mount_operation_set_domain(operation, default_domain);
    g_mount_operation_set_password(operation, password->c_str());
    // Keeps the password out of the desktop's keyring; it serves this mount alone.
    g_mount_operation_set_password_save(operation, G_PASSWORD_SAVE_NEVER);
    g_mount_operation_reply(operation, G_MOUNT_OPERATION_HANDLED);
}

void refuse_question(GMountOperation* operation, const gchar*, const gchar**, gpointer) {
    g_mount_operation_reply(operation, G_MOUNT_OPERATION_ABORTED);
}

// Without a login the operation is null, so GIO has nobody to ask and a share that needs a
// password fails. `answer` and `login_answer` live on this stack while GIO holds pointers to them,
// so the function must not return before run() has seen the answer, even after a cancel.
bool mount_volume(GFile* file, Probe& probe, ErrorPtr& error, const MountLogin* login) {
    Answer answer;
    LoginAnswer login_answer{login};
    GObjectPtr<GMountOperation> operation(login ? g_mount_operation_new() : nullptr);
    if (operation) {
        g_signal_connect(operation.get(), "ask-password", G_CALLBACK(answer_password), &login_answer);
        g_signal_connect(operation.get(), "ask-question", G_CALLBACK(refuse_question), nullptr);
    }
    g_file_mount_enclosing_volume(file, G_MOUNT_MOUNT_NONE, operation.get(), probe.cancellable(), keep_answer, &answer);
    probe.run(answer.done);
    GError* raw = nullptr;
    const bool mounted = g_file_mount_enclosing_volume_finish(file, answer.result, &raw);
    error.reset(raw);
    return mounted;
}

bool unmount(GMount* mount, Probe& probe, ErrorPtr& error) {
    Answer answer;
    g_mount_unmount_with_operation(mount, G_MOUNT_UNMOUNT_NONE, nullptr, probe.cancellable(), keep_answer, &answer);
    probe.run(answer.done);
    GError* raw = nullptr;
    const bool unmounted = g_mount_unmount_with_operation_finish(mount, answer.result, &raw);
    error.reset(raw);
    return unmounted;
}

// The file's type, its volume mounted first when GVfs says it is not.
GFileType mounted_type(GFile* file, Probe& probe, ErrorPtr& error, const MountLogin* login) {
    GFileType type = query_type(file, probe, error);
    // Any answer but "not mounted" is final, whether a type or an error such as an unknown host.
    if (!error || !g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_MOUNTED)) return type;
    // Typing the address is what connecting is: the share is mounted as the desktop would.
    if (!mount_volume(file, probe, error, login) &&
        !g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_ALREADY_MOUNTED))
        return G_FILE_TYPE_UNKNOWN;
    error.reset();
    // The first query failed for want of the mount, so the type has to be asked again.
    return query_type(file, probe, error);
}

// Unmounts the mount holding the file; `found` tells whether there was one.
ErrorPtr unmount_enclosing(GFile* file, std::chrono::milliseconds limit, bool& found) {
    Probe probe(limit);
    GError* raw = nullptr;
    GObjectPtr<GMount> mount(g_file_find_enclosing_mount(file, probe.cancellable(), &raw));
    ErrorPtr error(raw);
    // Kept apart from the error so that callers can tell a missing mount from one that refused to
    // be unmounted: found with an error means the unmount itself failed.
    found = mount != nullptr;
    if (!mount) return error;
    if (!unmount(mount.get(), probe, error)) return error;
    return nullptr;
}

}  // namespace

// Gives one path for each entry below each GVfs FUSE mount: a mount at "/a/gvfs" holding "x" and
// "y" yields "/a/gvfs/x" and "/a/gvfs/y". A mount point that cannot be opened is skipped, and the
// entries are not checked to be folders.
std::vector<std::string> gvfs_fuse_folders(const std::vector<core::MountTableEntry>& mounts) {
    std::vector<std::string> out;
    for (const core::MountTableEntry& mount : mounts) {
        if (mount.fs_type != kGvfsFuseType) continue;
        DIR* dir = ::opendir(mount.mount_point.c_str());
        if (!dir) continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            out.push_back(mount.mount_point + "/" + std::string(name));
        }
        ::closedir(dir);
    }
    return out;
}

core::Result<void> gvfs_unmount_folder(const std::string& folder, std::string_view location,
                                       std::chrono::milliseconds limit) {
    GObjectPtr<GFile> file(g_file_new_for_path(folder.c_str()));
    bool found = false;
    const ErrorPtr error = unmount_enclosing(file.get(), limit, found);
    // network_error needs an error to translate, so a missing mount that came without one is
    // reported separately.
    if (!found && !error)
        return core::fail(located(core::ErrorCode::Internal, kFailed, location, "no mount holds the folder"));
    if (error) return core::fail(network_error(*error, location));
    return {};
}

core::Result<void> gvfs_disconnect(const std::string& target, std::string_view location,
                                   std::chrono::milliseconds limit) {
    // A leading slash marks a local path; anything else is taken as a URI.
    GObjectPtr<GFile> file(target.starts_with('/') ? g_file_new_for_path(target.c_str())
                                                   : g_file_new_for_uri(target.c_str()));
    bool found = false;
    const ErrorPtr error = unmount_enclosing(file.get(), limit, found);
    // Nothing mounted there, or no such place, is told as no longer connected. Other lookup
    // failures, such as a timeout, fall through to the translation below.
    if (!found) {
        if (!error || g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND) ||
            g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_MOUNTED))
            return core::fail(
                core::with_location(core::new_tervane_error(core::ErrorCode::NotFound, kNoLongerConnected), location));
    }
    if (!error) return {};
    // Caught before network_error, which would give the same FileInUse code with the drive's
    // wording instead of the one about open network files.
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_BUSY))
        return core::fail(located(core::ErrorCode::FileInUse, kNetworkFilesOpen, location, error->message));
    return core::fail(network_error(*error, location));
}

core::Result<std::string> gvfs_local_folder(const std::string& uri, std::string_view location,
                                            std::chrono::milliseconds limit, const MountLogin* login) {
    GObjectPtr<GFile> file(g_file_new_for_uri(uri.c_str()));
    Probe probe(limit);
    ErrorPtr error;
    const GFileType type = mounted_type(file.get(), probe, error, login);
    // Checked before the type, because a failed query also gives an unknown type and would be
    // reported as "not a folder".
    if (error) return core::fail(network_error(*error, location));
    if (type != G_FILE_TYPE_DIRECTORY)
        return core::fail(
            core::with_location(core::new_tervane_error(core::ErrorCode::NotADirectory, kNotAFolder), location));
    // The path is null when GIO knows no local one for the URI. It is copied before g_free, since
    // the string belongs to this caller.
    gchar* path = g_file_get_path(file.get());
    std::optional<std::string> local;
    if (path) local = path;
    g_free(path);
    std::error_code failed;
    // The error_code overload does not throw: a path that cannot be examined counts as no folder
    // and gives the same error as a missing path.
    if (!local || !std::filesystem::is_directory(*local, failed))
        return core::fail(located(core::ErrorCode::ProviderUnsupported, kUnsupported, location, kNoLocalPath));
    return *local;
}

core::Result<std::vector<std::string>> gvfs_child_names(const std::string& uri, std::string_view location,
                                                        std::chrono::milliseconds limit) {
    GObjectPtr<GFile> file(g_file_new_for_uri(uri.c_str()));
    Probe probe(limit);
    ErrorPtr error;
    // The type is not used; the call is made to mount the share and to learn of errors. No login
    // is passed, so nothing is asked of the user.
    mounted_type(file.get(), probe, error, nullptr);
    const auto failed = [&]() -> core::TervaneError {
        // The time limit becomes Cancelled here, where network_error would make it
        // NetworkUnavailable. Without a cancel, `error` must be set, as it is dereferenced.
        if (g_cancellable_is_cancelled(probe.cancellable()))
            return located(core::ErrorCode::Cancelled, kUnreachable, location, error ? error->message : "");
        return network_error(*error, location);
    };
    if (error) return core::fail(failed());
    GError* raw = nullptr;
    GObjectPtr<GFileEnumerator> children(g_file_enumerate_children(file.get(), G_FILE_ATTRIBUTE_STANDARD_NAME,
                                                                   G_FILE_QUERY_INFO_NONE, probe.cancellable(), &raw));
    error.reset(raw);
    if (!children) return core::fail(failed());
    std::vector<std::string> names;
    // Each full round adds one name, so the smaller bound ends the loop. The "<=" lets the list
    // grow to kDiscoveryStopAfter + 1 names: if that were 3, a fourth would still be read.
    for (std::size_t read = 0; read < kDiscoveryBatches * kDiscoveryBatch && names.size() <= kDiscoveryStopAfter;
         ++read) {
        // GIO wants a null error pointer on entry; `raw` still is one here, since any error has
        // already returned.
        GObjectPtr<GFileInfo> info(g_file_enumerator_next_file(children.get(), probe.cancellable(), &raw));
        error.reset(raw);
        // A failure part of the way through drops the names read so far instead of passing off a
        // partial list as complete.
        if (error) return core::fail(failed());
        // Null without an error is the end of the listing.
        if (!info) break;
        names.emplace_back(g_file_info_get_name(info.get()));
    }
    return names;
}

}  // namespace tervane::platform
