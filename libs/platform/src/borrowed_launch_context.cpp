/*
 * Lets a launch started on another thread put its questions to a display context that belongs to
 * the main loop. The GObject class overrides three launch context methods; two go through `ask`,
 * the failure report goes straight to `run_on_main_loop`. That function runs the work at once if
 * it can take the default main context, and otherwise posts it and waits a bounded time. Since
 * posted work can outlast its caller, what it uses is held by shared pointers or copies, and the
 * display context is released through the same loop.
 */
#include "borrowed_launch_context.hpp"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tervane::platform {
namespace {

// A main loop busy for longer than this gets the program started without a notification
// rather than a command held up.
constexpr auto kMainLoopWait = std::chrono::seconds(2);

// Shared by the waiting thread and the loop. `work` is set before posting and needs no lock;
// `done` is guarded by `mutex`, and lets the waiter tell a finished job from a spurious wake-up,
// or notice one that finished before the wait began.
struct Pending {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
};

gboolean run_pending(gpointer data) {
    auto& pending = *static_cast<std::shared_ptr<Pending>*>(data);
    // Runs without the lock: a waiter whose time is up must retake the mutex to return, so holding
    // it here would stretch the wait to the length of the work.
    pending->work();
    {
        const std::lock_guard lock(pending->mutex);
        pending->done = true;
    }
    pending->finished.notify_all();
    return G_SOURCE_REMOVE;
}

// GLib calls this once the source is gone. It frees the loop's share alone; a thread still waiting
// keeps the `Pending` alive through its own.
void drop_pending(gpointer data) { delete static_cast<std::shared_ptr<Pending>*>(data); }

void unref_on_main_loop(gpointer object) {
    g_main_context_invoke(
        nullptr,
        [](gpointer o) {
            g_object_unref(o);
            return gboolean(G_SOURCE_REMOVE);
        },
        object);
}

// Holds a reference of its own, so the info outlives a launch that gave up waiting. The deleter
// also runs for a null pointer, hence its check.
std::shared_ptr<GAppInfo> shared_info(GAppInfo* info) {
    if (info != nullptr) g_object_ref(info);
    return {info, [](GAppInfo* held) {
                if (held != nullptr) g_object_unref(held);
            }};
}

// Copies the list nodes and references each file, because the caller may free its list while the
// question is still queued. An empty list is null and stays null.
std::shared_ptr<GList> shared_files(GList* files) {
    // A copy function of GCopyFunc's own type: calling g_object_ref through a cast pointer is undefined.
    const GCopyFunc ref = [](gconstpointer object, gpointer) -> gpointer {
        return g_object_ref(const_cast<gpointer>(object));
    };
    GList* copy = g_list_copy_deep(files, ref, nullptr);
    return {copy, [](GList* held) { g_list_free_full(held, g_object_unref); }};
}

}  // namespace
}  // namespace tervane::platform

// GObject treats a pointer to the instance as a pointer to its parent, so `parent_instance` must
// stay the first member.
struct TervaneBorrowedContext {
    GAppLaunchContext parent_instance;
    // Owned: one reference, given back in `borrowed_finalize`.
    GAppLaunchContext* display;
};
struct TervaneBorrowedContextClass {
    GAppLaunchContextClass parent_class;
};

// GLib's type macro casts its pasted function names C-style; the casts are GLib's, not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE(TervaneBorrowedContext, tervane_borrowed_context, G_TYPE_APP_LAUNCH_CONTEXT)
#pragma GCC diagnostic pop

namespace {

using tervane::platform::run_on_main_loop;

GAppLaunchContext* display_of(GAppLaunchContext* context) {
    return reinterpret_cast<TervaneBorrowedContext*>(context)->display;
}

// One of the display context's answers, asked on the main loop; null when the loop did not answer.
using Question = char* (*)(GAppLaunchContext*, GAppInfo*, GList*);
// The answer lives in a shared optional, so a question that runs after the wait ended still has
// somewhere to write.
char* ask(GAppLaunchContext* context, GAppInfo* info, GList* files, Question question) {
    auto answer = std::make_shared<std::optional<std::string>>();
    GAppLaunchContext* display = display_of(context);
    auto held_info = tervane::platform::shared_info(info);
    auto held_files = tervane::platform::shared_files(files);
    const bool answered = run_on_main_loop([=] {
        if (char* text = question(display, held_info.get(), held_files.get())) {
            *answer = text;
            g_free(text);
        }
    });
    // `answered` is tested first: after a timeout the loop may be writing `*answer` at this
    // moment. The copy is made with `g_strdup` because GIO releases the result with `g_free`.
    return answered && *answer ? g_strdup((*answer)->c_str()) : nullptr;  // NOLINT(bugprone-unchecked-optional-access)
}

char* borrowed_display(GAppLaunchContext* context, GAppInfo* info, GList* files) {
    return ask(context, info, files, g_app_launch_context_get_display);
}

char* borrowed_startup_id(GAppLaunchContext* context, GAppInfo* info, GList* files) {
    return ask(context, info, files, g_app_launch_context_get_startup_notify_id);
}

// The id is copied because the report may run after the caller's string is gone; a null id becomes
// an empty string, as `std::string` cannot be built from null.
void borrowed_launch_failed(GAppLaunchContext* context, const char* startup_id) {
    GAppLaunchContext* display = display_of(context);
    run_on_main_loop([display, id = std::string(startup_id ? startup_id : "")] {
        g_app_launch_context_launch_failed(display, id.c_str());
    });
}

void borrowed_finalize(GObject* object) {
    // Posted after any question still waiting on the loop, so none outlives the display context.
    tervane::platform::unref_on_main_loop(reinterpret_cast<TervaneBorrowedContext*>(object)->display);
    G_OBJECT_CLASS(tervane_borrowed_context_parent_class)->finalize(object);
}

}  // namespace

static void tervane_borrowed_context_class_init(TervaneBorrowedContextClass* klass) {
    auto* context_class = G_APP_LAUNCH_CONTEXT_CLASS(klass);
    context_class->get_display = borrowed_display;
    context_class->get_startup_notify_id = borrowed_startup_id;
    context_class->launch_failed = borrowed_launch_failed;
    G_OBJECT_CLASS(klass)->finalize = borrowed_finalize;
}

static void tervane_borrowed_context_init(TervaneBorrowedContext* self) { self->display = nullptr; }

namespace tervane::platform {

GAppLaunchContext* borrowed_launch_context(GAppLaunchContext* display_context) {
    auto* self = static_cast<TervaneBorrowedContext*>(g_object_new(tervane_borrowed_context_get_type(), nullptr));
    // No reference is added: the one passed in is the one finalize releases.
    self->display = display_context;
    return G_APP_LAUNCH_CONTEXT(self);
}

bool run_on_main_loop(std::function<void()> work) {
    GMainContext* loop = g_main_context_default();
    // Acquiring also succeeds on the thread that already owns the context, so a call from the main
    // loop runs in place instead of waiting for itself until the time is up.
    if (g_main_context_acquire(loop)) {
        work();
        g_main_context_release(loop);
        return true;
    }
    auto pending = std::make_shared<Pending>();
    pending->work = std::move(work);
    // GLib carries one raw pointer, so the shared pointer itself is put on the heap;
    // `drop_pending` deletes it. The priority equals that of `g_main_context_invoke`, which keeps
    // a later posted unref behind this work.
    g_main_context_invoke_full(loop, G_PRIORITY_DEFAULT, run_pending, new std::shared_ptr<Pending>(pending),
                               drop_pending);
    std::unique_lock lock(pending->mutex);
    return pending->finished.wait_for(lock, kMainLoopWait, [&] { return pending->done; });
}

}  // namespace tervane::platform
