/*
 * Runs GLib's default main context on a thread of its own, where the clipboard is opened and
 * released and posted work runs. start() blocks until that thread has told through a promise
 * whether GTK and the clipboard opened, and gives null if they did not. Later work enters through
 * post(), which the destructor uses too.
 */
#include "tervane/platform/gtk_loop_thread.hpp"

#include "gtk_library.hpp"

#include <atomic>
#include <future>

namespace tervane::platform {

struct GtkLoopThread::Loop {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    std::atomic<bool> ending{false};
    ~Loop() { g_main_loop_unref(loop); }
};

namespace {

gboolean run_posted(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

}  // namespace

std::unique_ptr<GtkLoopThread> GtkLoopThread::start() {
    std::unique_ptr<GtkLoopThread> self(new GtkLoopThread());
    self->loop_ = std::make_shared<Loop>();
    std::promise<bool> opened;
    auto ready = opened.get_future();
    GtkLoopThread* raw = self.get();
    // Loaded here, where a missing library is reported, not on the loop's thread.
    (void)gtk();
    self->thread_ = std::thread([raw, &opened] {
        if (gtk().gtk_init_check(nullptr, nullptr)) raw->clipboard_ = open_gtk_clipboard();
        if (!raw->clipboard_) {
            opened.set_value(false);
            return;
        }
        // The context is owned before start() is answered: GLib runs invoked work on the caller's
        // thread when it can take the context there, so a post made before g_main_loop_run could
        // otherwise miss this thread.
        g_main_context_acquire(nullptr);
        opened.set_value(true);
        g_main_loop_run(raw->loop_->loop);
        g_main_context_release(nullptr);
    });
    if (!ready.get()) {
        self->thread_.join();
        self->loop_->ending = true;
        return nullptr;
    }
    return self;
}

GtkLoopThread::~GtkLoopThread() {
    // The quit is posted, not called: g_main_loop_run marks the loop as running when it begins, so
    // a direct quit arriving earlier would be lost.
    if (thread_.joinable() && post([this] {
            clipboard_.reset();
            g_main_loop_quit(loop_->loop);
        })) {
        loop_->ending = true;
        thread_.join();
    } else if (thread_.joinable()) {
        thread_.join();
    }
}

bool GtkLoopThread::post(std::function<void()> work) {
    if (loop_->ending) return false;
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(work)),
                               free_posted);
    return true;
}

}  // namespace tervane::platform
