// The desktop shell's smoke test: the real GTK window loads the built page from the asset
// table, a command round-trips through the bridge, an event and a channel batch reach the
// page in order and before the command's answer, a flood of channel messages arrives in order
// in few page tasks, no frame but the page's top frame can make calls, a command opens a
// second real window, the window keeps answering and a main-loop timer keeps ticking while a
// synchronous command sleeps, the second window's web process is then ended until the window
// gives up and closes, the window-state file keeps only windows that can come back, later starts
// of the real program hand their command lines over (one `cli-open` each to the main window, which
// is brought forward, a relative path resolved in the later start's folder), an H.264/AAC MP4
// and an MP3 made by ffmpeg play with no sound device, a screenshot of the first window is
// saved, and files are dragged out of the web view onto a drop site in another program.
// Usage: tervane_shell_smoke <screenshot.png> <tervane> <drop site>; needs a display and xdotool
// (run it under Xvfb).

#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "bridge/page_restarts.hpp"
#include "bridge/reopenable_windows.hpp"
#include "bridge/shell_windows.hpp"
#include "bridge/window_state.hpp"
#include "browsing/browser_data.hpp"
#include "browsing/browsing_command_rows.hpp"
#include "commands/command_table.hpp"
#include "dispatch/command_adapter.hpp"
#include "drag_out_smoke.hpp"
#include "operations/operation_command_rows.hpp"
#include "settings/settings_record.hpp"
#include "settings/settings_store.hpp"
#include "shell/gtk_shell.hpp"
#include "shell_integration/shell_integration_command_rows.hpp"
#include "shell_probe.hpp"
#include "startup/single_instance.hpp"
#include "state/app_state.hpp"
#include "tervane/core/json.hpp"
#include "tervane/core/process_runner.hpp"
#include "tervane/preview/media_previews.hpp"
#include "windows/second_instance.hpp"
#include "windows/window_command_rows.hpp"
#include "windows/window_commands.hpp"

namespace tervane::desktop::shell {
namespace {

namespace fs = std::filesystem;
namespace json = core::json;

constexpr int kExitPassed = 0;
constexpr int kExitFailed = 1;
constexpr guint kPollMs = 200;
constexpr guint kPaintMs = 1000;
constexpr guint kCloseWaitMs = 10000;
constexpr int kPageLoadPolls = 150;  // 30 s for the first start of the web view under Xvfb
constexpr std::string_view kSmokeEvent = "smoke-event";
constexpr auto kSleep = std::chrono::seconds(2);
constexpr guint kTickMs = 50;
// Ticks a free main loop makes while the command sleeps, with room for a slow machine.
constexpr int kMinTicksWhileAsleep = 10;

json::Value smoke_echo(CommandContext&, std::string text) { return json::Value{{"echo", text}}; }

// A synchronous command as slow as a hung disk.
void smoke_sleep(CommandContext&) { std::this_thread::sleep_for(kSleep); }

// Emits the event, then streams three batches: the page must see them in this order.
json::Value smoke_stream(CommandContext& context, Channel batches) {
    emit_event(context.events, kSmokeEvent, std::nullopt, json::Value{{"step", "event"}});
    for (int batch = 0; batch < 3; ++batch) batches.send(json::Value{{"batch", batch}});
    return json::Value{{"items", 3}};
}

constexpr int kFloodMessages = 10000;

json::Value smoke_flood(CommandContext&, Channel messages) {
    for (int index = 0; index < kFloodMessages; ++index) messages.send(json::Value(index));
    return json::Value{{"items", kFloodMessages}};
}

std::atomic<int> count_calls{0};

int smoke_count(CommandContext&) { return ++count_calls; }

std::atomic<int> close_session_calls{0};

// The page answers a close request with this command; failing it makes the page remove its
// window itself (plugin:window|destroy), which ends the loop.
core::Result<void> refuse_close_window_session(CommandContext&) {
    ++close_session_calls;
    return core::fail(core::ErrorCode::Internal, "The smoke test keeps no sessions.");
}

// The media the page plays, handed over as the preview hands it: a data address.
fs::path media_folder;

struct SmokeMedia {
    std::string_view name, mime;
    std::vector<std::string> encoding;  // ffmpeg's arguments after its inputs
};

// What a phone or a camera writes, made by ffmpeg: an H.264/AAC MP4, and an MP3 with its cover.
const SmokeMedia kSmokeMedia[] = {
    {"clip.mp4", "video/mp4", {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"}},
    {"song.mp3",
     "audio/mpeg",
     {"-map", "1:a", "-map", "0:v", "-frames:v", "1", "-c:a", "libmp3lame", "-c:v", "mjpeg", "-id3v2_version", "3",
      "-disposition:v", "attached_pic"}},
};

core::Result<std::string> smoke_media(CommandContext&, const std::string& name) {
    const auto media = std::ranges::find(kSmokeMedia, name, &SmokeMedia::name);
    std::ifstream in(media_folder / name, std::ios::binary);
    if (media == std::end(kSmokeMedia) || !in)
        return core::fail(core::ErrorCode::NotFound, "The smoke test made no " + name);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return preview::base64_data_url(media->mime, bytes);
}

core::Result<void> make_media(const fs::path& folder) {
    for (const auto& media : kSmokeMedia) {
        core::ProcessSpec spec;
        spec.arguments = {"ffmpeg", "-v",    "error", "-y",
                          "-f",     "lavfi", "-i",    "testsrc2=size=320x240:rate=25:duration=3",
                          "-f",     "lavfi", "-i",    "sine=frequency=440:duration=3"};
        spec.arguments.insert(spec.arguments.end(), media.encoding.begin(), media.encoding.end());
        spec.arguments.push_back((folder / media.name).string());
        spec.environment = {"PATH=/usr/bin:/bin"};
        spec.time_limit = std::chrono::seconds(60);
        TRY(auto outcome, core::run_process(spec));
        if (!outcome.succeeded()) return core::fail(core::ErrorCode::Internal, outcome.standard_error);
    }
    return {};
}

std::vector<CommandEntry> smoke_table() {
    std::vector<CommandEntry> table = {
        {"smoke_echo", CommandKind::sync, adapt(smoke_echo, "text")},
        {"smoke_sleep", CommandKind::sync, adapt(smoke_sleep)},
        {"smoke_stream", CommandKind::async, adapt(smoke_stream, "onBatch")},
        {"smoke_flood", CommandKind::async, adapt(smoke_flood, "onBatch")},
        {"smoke_count", CommandKind::sync, adapt(smoke_count)},
        {"smoke_media", CommandKind::sync, adapt(smoke_media, "name")},
        {"close_window_session", CommandKind::sync, adapt(refuse_close_window_session)},
    };
    const auto replaced = [&table](const CommandEntry& entry) {
        return std::any_of(table.begin(), table.end(), [&entry](const auto& own) { return own.name == entry.name; });
    };
    for (const auto& entry : command_table())
        if (!replaced(entry)) table.push_back(entry);
    return table;
}

// Ready once the page's script has drawn something other than its loading status.
constexpr std::string_view kPageReady = R"JS(
  const root = document.getElementById("root");
  return document.readyState === "complete" && !!window.__TERVANE_HOST__ && !!root &&
    root.childElementCount > 0 && !document.body.innerText.includes("Loading");
)JS";

// Callback ids far above the page's own, so the page's receiver never mistakes them.
constexpr std::string_view kBridgeRoundTrip = R"JS(
  const host = window.__TERVANE_HOST__;
  const arrived = [];
  const receiver = window.__TERVANE_PAGE__;
  window.__TERVANE_PAGE__ = { deliver(id, payload) { if (id >= 900000) arrived.push([id, payload]); else receiver?.deliver(id, payload); } };
  try {
    const echo = await host.invoke("smoke_echo", { text: "round trip" });
    const appInfo = await host.invoke("get_app_info", {});
    const eventId = await host.invoke("plugin:event|listen", { event: "smoke-event", target: null, handler: 900001 });
    const summary = await host.invoke("smoke_stream", { onBatch: "__CHANNEL__:900002" });
    const arrivedBeforeAnswer = arrived.length;
    let unknown = null;
    try { await host.invoke("no_such_command", {}); } catch (error) { unknown = error; }
    let ownOriginFetch = "allowed";
    try { await fetch("tervane://localhost/index.html"); } catch (error) { ownOriginFetch = "refused"; }
    return { label: host.windowLabel, echo, appName: appInfo.name, eventId, summary, arrived, arrivedBeforeAnswer,
             unknown, ownOriginFetch, title: document.title, text: document.body.innerText.slice(0, 300) };
  } catch (error) {
    return { failed: error instanceof Error ? String(error) : error };
  } finally {
    window.__TERVANE_PAGE__ = receiver;
  }
)JS";

// Counts the page tasks in which the messages arrive: one batch is one task.
constexpr std::string_view kFlood = R"JS(
  const host = window.__TERVANE_HOST__;
  const receiver = window.__TERVANE_PAGE__;
  const indices = [];
  let tasks = 0;
  let inTask = false;
  window.__TERVANE_PAGE__ = { deliver(id, payload) {
    if (id !== 900003) return receiver?.deliver(id, payload);
    if (!inTask) { inTask = true; tasks++; queueMicrotask(() => { inTask = false; }); }
    indices.push(payload.end ? "end" : payload.message);
  } };
  try {
    const summary = await host.invoke("smoke_flood", { onBatch: "__CHANNEL__:900003" });
    const inOrder = indices.every((value, i) => value === (i === indices.length - 1 ? "end" : i));
    return { summary, received: indices.length, inOrder, tasks };
  } catch (error) {
    return { failed: error instanceof Error ? String(error) : error };
  } finally {
    window.__TERVANE_PAGE__ = receiver;
  }
)JS";

// A frame inside the page raises the call event on its own window: no call may come of it.
// The top frame's own call is the only one counted; calls reach the host in the order made.
constexpr std::string_view kFrames = R"JS(
  const host = window.__TERVANE_HOST__;
  const frame = document.createElement("iframe");
  document.body.appendChild(frame);
  const inner = frame.contentWindow;
  const report = {
    frame: inner !== null,
    handlerInPage: window.webkit?.messageHandlers?.tervane !== undefined,
    handlerInFrame: inner?.webkit?.messageHandlers?.tervane !== undefined,
    hostInFrame: inner?.__TERVANE_HOST__ !== undefined,
  };
  const detail = JSON.stringify({ id: 1, command: "smoke_count", args: {} });
  inner?.dispatchEvent(new inner.CustomEvent("tervane-host-call", { detail }));
  report.calls = await host.invoke("smoke_count", {});
  frame.remove();
  return report;
)JS";

constexpr std::string_view kOpenSecondWindow = R"JS(
  const host = window.__TERVANE_HOST__;
  try {
    return { label: await host.invoke("create_tervane_window", {}), flashed: await host.invoke("flash_taskbar", {}) };
  } catch (error) {
    return { failed: error instanceof Error ? String(error) : error };
  }
)JS";

// The preview's players, with sound and without a sound device: each file must play past its
// first half second without an error.
constexpr std::string_view kPlayMedia = R"JS(
  const host = window.__TERVANE_HOST__;
  const play = async (name, tag) => {
    const address = await host.invoke("smoke_media", { name });
    // As the preview does: the policy lets media load from blob: but not from data:.
    const text = atob(address.slice(address.indexOf(",") + 1));
    const type = address.slice(5, address.indexOf(";"));
    const player = document.createElement(tag);
    player.src = URL.createObjectURL(new Blob([Uint8Array.from(text, (c) => c.charCodeAt(0))], { type }));
    document.body.appendChild(player);
    const outcome = await new Promise((resolve) => {
      const report = (what) => resolve({ what, time: player.currentTime, duration: player.duration, error: player.error?.code ?? null });
      player.addEventListener("error", () => report("error"));
      player.addEventListener("timeupdate", () => player.currentTime > 0.5 && report("played"));
      setTimeout(() => report("timed out"), 15000);
      player.play().catch((error) => report("play refused: " + error));
    });
    player.pause();
    URL.revokeObjectURL(player.src);
    player.remove();
    return { ...outcome, width: player.videoWidth ?? 0 };
  };
  return { video: await play("clip.mp4", "video"), audio: await play("song.mp3", "audio") };
)JS";

// While a synchronous command sleeps, the window answers its own calls and a main-kind command.
constexpr std::string_view kStaysResponsive = R"JS(
  const host = window.__TERVANE_HOST__;
  const started = performance.now();
  const sleeping = host.invoke("smoke_sleep", {}).then(() => performance.now() - started);
  const maximized = await host.invoke("plugin:window|is_maximized", {});
  const flashed = await host.invoke("flash_taskbar", {});
  const answeredAfter = performance.now() - started;
  return { maximized, flashed, answeredAfter, slept: await sleeping };
)JS";

// The shell's windows, counting the times the main window is brought forward.
class ForwardCounter final : public ApplicationWindows {
public:
    explicit ForwardCounter(ApplicationWindows& windows) : windows_(windows) {}
    core::Result<void> create_app_window(std::string_view label) override { return windows_.create_app_window(label); }
    std::vector<std::string> window_labels() override { return windows_.window_labels(); }
    void destroy_window(std::string_view label) override { windows_.destroy_window(label); }
    bool show_window(std::string_view label) override {
        const bool shown = windows_.show_window(label);
        if (shown && label == "main") ++main_brought_forward;
        return shown;
    }
    int main_brought_forward = 0;

private:
    ApplicationWindows& windows_;
};

// Keeps every cli-open the main window receives, for the rest of the page's life.
constexpr std::string_view kListenCliOpen = R"JS(
  const host = window.__TERVANE_HOST__;
  const receiver = window.__TERVANE_PAGE__;
  window.__SMOKE_CLI_OPEN__ = [];
  window.__TERVANE_PAGE__ = { deliver(id, payload) {
    if (id === 900020) window.__SMOKE_CLI_OPEN__.push(payload.payload); else receiver?.deliver(id, payload);
  } };
  return await host.invoke("plugin:event|listen", { event: "cli-open", target: null, handler: 900020 });
)JS";
constexpr std::string_view kCliOpenSeen = "return window.__SMOKE_CLI_OPEN__;";

// A later start of the program with `arguments`, in `folder`; what it hands over is its own.
struct LaterStart {
    std::vector<std::string> arguments;
    fs::path folder;
};

class Smoke {
public:
    Smoke(DesktopShell& shell, fs::path screenshot, fs::path state_file, fs::path home, std::string drop_site,
          ForwardCounter& forward, std::vector<std::string> environment, std::vector<LaterStart> later_starts)
        : shell_(shell),
          screenshot_(std::move(screenshot)),
          state_file_(std::move(state_file)),
          home_(std::move(home)),
          drop_site_(std::move(drop_site)),
          forward_(forward),
          environment_(std::move(environment)),
          later_starts_(std::move(later_starts)) {}

    // The payloads each later start should deliver, in order.
    std::vector<json::Value> expected_cli_open;
    // The shell as the back end reaches it, for the flash a finished job asks from its thread.
    ShellWindowsSlot* shell_windows = nullptr;

    void start() { poll_page(kPageLoadPolls); }
    bool passed() const { return failures_ == 0 && finished_; }

private:
    void check(bool ok, std::string_view what, const std::string& detail = {}) {
        std::cout << (ok ? "ok   " : "FAIL ") << what << (detail.empty() ? "" : ": " + detail) << '\n' << std::flush;
        if (!ok) ++failures_;
    }

    // Asks the main window to close as the window manager would: the page listens, is asked,
    // and removes its window, the last one, which ends the loop.
    void finish() {
        // The second window, and the one the later start with --new-window asked the page for.
        for (const auto& label : shell_.windows().window_labels())
            if (label != "main") shell_.windows().destroy_window(label);
        request_window_close(shell_, "main");
        g_timeout_add_once(kCloseWaitMs, [](gpointer self) { static_cast<Smoke*>(self)->close_timed_out(); }, this);
    }
    void close_timed_out() {
        check(false, "the page closes its window when asked");
        shell_.windows().destroy_window("main");
    }

    void poll_page(int polls_left) {
        run_in_page(shell_, "main", std::string(kPageReady), [this, polls_left](core::Result<std::string> ready) {
            if (ready && *ready == "true") return round_trip();
            if (polls_left == 0) {
                check(false, "the page loads and draws", ready ? *ready : ready.error().detail.value_or(""));
                return finish();
            }
            g_timeout_add_once(kPollMs, [](gpointer self) { static_cast<Smoke*>(self)->poll_page_again(); }, this);
            polls_left_ = polls_left - 1;
        });
    }
    void poll_page_again() { poll_page(polls_left_); }

    void round_trip() {
        check(true, "the page loads and draws");
        run_in_page(shell_, "main", std::string(kBridgeRoundTrip), [this](core::Result<std::string> report) {
            if (!report) {
                check(false, "the bridge script runs", report.error().detail.value_or(report.error().message));
                return finish();
            }
            check_report(json::parse(*report).value_or(json::Value{}));
            listen_cli_open();
        });
    }

    void listen_cli_open() {
        run_in_page(shell_, "main", std::string(kListenCliOpen), [this](core::Result<std::string> listening) {
            check(listening.has_value(), "the page listens for cli-open",
                  listening ? *listening : listening.error().message);
            start_later(0);
        });
    }

    // Each later start runs to its end before the next; the event loop serves the hand-over meanwhile.
    void start_later(std::size_t index) {
        if (index == later_starts_.size()) return poll_cli_open(kPageLoadPolls);
        const LaterStart& later = later_starts_[index];
        std::vector<char*> argv, envp;
        for (const auto& argument : later.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        for (const auto& entry : environment_) envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);
        GPid pid = 0;
        GError* error = nullptr;
        if (!g_spawn_async(later.folder.c_str(), argv.data(), envp.data(), G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                           &pid, &error)) {
            check(false, "a later start of the program runs", error->message);
            g_error_free(error);
            return flood();
        }
        next_start_ = index + 1;
        g_child_watch_add(
            pid,
            [](GPid child, gint status, gpointer self) {
                g_spawn_close_pid(child);
                auto* smoke = static_cast<Smoke*>(self);
                smoke->check(g_spawn_check_wait_status(status, nullptr), "a later start hands over and ends at once");
                smoke->start_later(smoke->next_start_);
            },
            this);
    }

    void poll_cli_open_again() { poll_cli_open(polls_left_); }
    void poll_cli_open(int polls_left) {
        run_in_page(shell_, "main", std::string(kCliOpenSeen), [this, polls_left](core::Result<std::string> seen) {
            const json::Value payloads = seen ? json::parse(*seen).value_or(json::Value::array())
                                              : json::Value::array();
            if (payloads.size() < expected_cli_open.size() && polls_left > 0) {
                polls_left_ = polls_left - 1;
                g_timeout_add_once(
                    kPollMs, [](gpointer self) { static_cast<Smoke*>(self)->poll_cli_open_again(); }, this);
                return;
            }
            check(payloads == json::Value(expected_cli_open),
                  "each later start sends one cli-open to the main window, a relative path resolved in its folder",
                  payloads.dump());
            check(forward_.main_brought_forward == static_cast<int>(later_starts_.size()),
                  "each later start brings the main window forward", std::to_string(forward_.main_brought_forward));
            poll_requested_window(kPageLoadPolls);
        });
    }

    // The page opens the window that the start with --new-window asked for; it goes again
    // before the screenshot, which it would cover.
    void poll_requested_window(int polls_left) {
        const auto labels = shell_.windows().window_labels();
        const auto opened = std::ranges::find_if(labels, [](const auto& label) { return label.starts_with("win-"); });
        if (opened == labels.end() && polls_left > 0) {
            polls_left_ = polls_left - 1;
            g_timeout_add_once(
                kPollMs,
                [](gpointer self) {
                    static_cast<Smoke*>(self)->poll_requested_window(static_cast<Smoke*>(self)->polls_left_);
                },
                this);
            return;
        }
        check(opened != labels.end(), "the page opens the window a later start with --new-window asks for");
        if (opened != labels.end()) shell_.windows().destroy_window(*opened);
        flood();
    }

    void flood() {
        run_in_page(shell_, "main", std::string(kFlood), [this](core::Result<std::string> report) {
            const json::Value answers = report ? json::parse(*report).value_or(json::Value::object())
                                               : json::Value::object();
            const std::string text = report ? *report : report.error().message;
            check(answers.value("received", 0) == kFloodMessages + 1 && answers.value("inOrder", false),
                  "a flood of channel messages reaches the page in order", text);
            const int tasks = answers.value("tasks", 0);
            // How many drains it takes depends on how fast the loop keeps up with the sender; the
            // batching itself is pinned exactly by the outbox's own test.
            check(tasks > 0 && tasks * 10 <= kFloodMessages, "in far fewer page tasks than messages", text);
            frames();
        });
    }

    void frames() {
        run_in_page(shell_, "main", std::string(kFrames), [this](core::Result<std::string> report) {
            const json::Value answers = report ? json::parse(*report).value_or(json::Value::object())
                                               : json::Value::object();
            const std::string text = report ? *report : report.error().message;
            check(answers.value("frame", false) && !answers.value("handlerInPage", true) &&
                      !answers.value("handlerInFrame", true) && !answers.value("hostInFrame", true),
                  "page scripts and inner frames cannot reach the message handler", text);
            check(answers.value("calls", 0) == 1, "a call raised in an inner frame reaches no command", text);
            play_media();
        });
    }

    void play_media() {
        run_in_page(shell_, "main", std::string(kPlayMedia), [this](core::Result<std::string> report) {
            const json::Value answers = report ? json::parse(*report).value_or(json::Value::object())
                                               : json::Value::object();
            const std::string text = report ? *report : report.error().detail.value_or(report.error().message);
            const json::Value video = answers.value("video", json::Value::object());
            const json::Value audio = answers.value("audio", json::Value::object());
            check(video.value("what", "") == "played" && video.value("width", 0) == 320,
                  "an H.264/AAC MP4 plays in the web view, with no sound device", text);
            check(audio.value("what", "") == "played", "an MP3 with a cover plays in the web view", text);
            // Give the web view time to paint what the page drew last.
            g_timeout_add_once(
                kPaintMs, [](gpointer self) { static_cast<Smoke*>(self)->screenshot_and_finish(); }, this);
        });
    }

    void screenshot_and_finish() {
        screenshot();
        drag_out();
    }

    // Before the second window opens over the first.
    void drag_out() {
        drag_out_ = std::make_unique<DragOutSmoke>(
            shell_, home_, drop_site_,
            [this](bool ok, std::string_view what, const std::string& detail) { check(ok, what, detail); },
            [this] { open_second_window(); });
        drag_out_->start();
    }

    // After the screenshot: the new window opens over the first one.
    void open_second_window() {
        run_in_page(shell_, "main", std::string(kOpenSecondWindow), [this](core::Result<std::string> report) {
            // The script always returns an object; an empty one stands for a failed run.
            const json::Value answers = report ? json::parse(*report).value_or(json::Value::object())
                                               : json::Value::object();
            new_window_ = answers.value("label", "");
            const auto labels = shell_.windows().window_labels();
            check(new_window_.starts_with("win-") && std::ranges::find(labels, new_window_) != labels.end(),
                  "create_tervane_window opens a second window", report ? *report : report.error().message);
            check(answers.contains("flashed") && answers.at("flashed").is_boolean(), "flash_taskbar answers a boolean");
            flash_from_another_thread();
        });
    }

    // As the operation observer does when a job ends on the engine's thread: the request is
    // posted to this loop, where every window not already active gets its urgency hint.
    void flash_from_another_thread() {
        // The page's own flash_taskbar calls above may have marked a window already.
        for (const std::string& label : shell_.windows().window_labels()) clear_urgency_hint(shell_, label);
        std::thread([this] { flash_every_window(*shell_windows); }).join();
        g_idle_add_once([](gpointer self) { static_cast<Smoke*>(self)->check_attention(); }, this);
    }
    void check_attention() {
        bool all = true;
        int urgent = 0;
        for (const std::string& label : shell_.windows().window_labels()) {
            const auto state = attention_state(shell_, label);
            all = all && state && (state->urgent || state->active);
            urgent += state && state->urgent ? 1 : 0;
        }
        check(all && urgent > 0, "a flash from another thread marks every inactive window urgent",
              std::to_string(urgent) + " urgent");
        stays_responsive();
    }

    void stays_responsive() {
        ticks_ = 0;
        const guint timer = g_timeout_add(
            kTickMs,
            [](gpointer self) -> gboolean {
                ++static_cast<Smoke*>(self)->ticks_;
                return G_SOURCE_CONTINUE;
            },
            this);
        run_in_page(shell_, "main", std::string(kStaysResponsive), [this, timer](core::Result<std::string> report) {
            g_source_remove(timer);
            const json::Value times = report ? json::parse(*report).value_or(json::Value::object())
                                             : json::Value::object();
            const double slept = times.value("slept", 0.0), answered = times.value("answeredAfter", slept);
            const std::string detail = report ? *report : report.error().message;
            check(slept >= 1900 && answered < slept - 1000, "the window answers while a synchronous command sleeps",
                  detail);
            check(ticks_ >= kMinTicksWhileAsleep, "a main-loop timer ticks while a synchronous command sleeps",
                  std::to_string(ticks_) + " ticks");
            end_second_window_process();
        });
    }

    // Ends the second window's web process each time its page has loaded again, until the
    // window gives up and closes.
    void end_second_window_process() {
        const auto page = page_number(shell_, new_window_);
        if (!page) {
            check(processes_ended_ == kMaxPageReloadsInARow + 1,
                  "a window whose web process keeps ending closes after its reloads in a row",
                  std::to_string(processes_ended_) + " processes ended");
            finished_ = true;
            return finish();
        }
        if (*page > ended_page_) {
            if (processes_ended_ > kMaxPageReloadsInARow) {
                check(false, "a window whose web process keeps ending closes", "it reloaded once more");
                finished_ = true;
                return finish();
            }
            ended_page_ = *page;
            ++processes_ended_;
            end_web_process(shell_, new_window_);
        }
        if (++reload_polls_ > kPageLoadPolls) {
            check(false, "the second window reloads its page", std::to_string(processes_ended_) + " processes ended");
            finished_ = true;
            return finish();
        }
        g_timeout_add_once(
            kPollMs, [](gpointer self) { static_cast<Smoke*>(self)->end_second_window_process(); }, this);
    }

    void check_report(const json::Value& report) {
        std::cout << "page report: " << report.dump() << '\n' << std::flush;
        check(report.value("label", "") == "main", "the host names the window");
        check(report.value("title", "").find("— Tervane") != std::string::npos, "the built page is shown",
              report.value("title", ""));
        check(report["echo"] == json::Value{{"echo", "round trip"}}, "a command round-trips");
        check(report.value("appName", "") == "Tervane", "the real back end answers get_app_info");
        check(report["unknown"] == "Command no_such_command not found", "an unknown command is refused");
        check(report.value("ownOriginFetch", "") == "refused", "the policy refuses a fetch to the page's own origin");

        const auto event_id = report.value("eventId", 0);
        const json::Value expected = json::Value::array({
            {900001, {{"event", kSmokeEvent}, {"id", event_id}, {"payload", {{"step", "event"}}}}},
            {900002, {{"index", 0}, {"message", {{"batch", 0}}}}},
            {900002, {{"index", 1}, {"message", {{"batch", 1}}}}},
            {900002, {{"index", 2}, {"message", {{"batch", 2}}}}},
            {900002, {{"index", 3}, {"end", true}}},
        });
        check(report["arrived"] == expected, "the event and the channel batch arrive in order",
              report["arrived"].dump());
        check(report.value("arrivedBeforeAnswer", 0) == 5, "they arrive before the command's answer");
        check(report["summary"] == json::Value{{"items", 3}}, "the streaming command answers");
    }

    void screenshot() {
        const auto colours = save_window_png(shell_, "main", screenshot_);
        check(colours.has_value(), "the screenshot is saved", colours ? screenshot_.string() : colours.error().message);
        if (colours) check(*colours > 1, "the window is not blank", std::to_string(*colours) + " colours sampled");
    }

    DesktopShell& shell_;
    fs::path screenshot_;
    fs::path state_file_;
    fs::path home_;
    std::string drop_site_;
    std::unique_ptr<DragOutSmoke> drag_out_;
    ForwardCounter& forward_;
    std::vector<std::string> environment_;
    std::vector<LaterStart> later_starts_;
    std::size_t next_start_ = 0;
    std::string new_window_;
    std::uint64_t ended_page_ = 0;
    int processes_ended_ = 0;
    int reload_polls_ = 0;
    int failures_ = 0;
    int polls_left_ = 0;
    int ticks_ = 0;
    bool finished_ = false;
};

int run(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: tervane_shell_smoke <screenshot.png> <tervane> <drop site>\n";
        return kExitFailed;
    }
    const fs::path screenshot = fs::absolute(argv[1]);
    const std::string program = fs::absolute(argv[2]).string();
    const std::string drop_site = fs::absolute(argv[3]).string();
    const fs::path home = fs::temp_directory_path() / ("tervane-shell-smoke-" + std::to_string(::getpid()));
    const core::AppDirectories directories{home / "config", home / "data", home / "cache", home / "logs", false};
    fs::create_directories(directories.config);
    const fs::path state_file = directories.config / kWindowStateFileName;
    media_folder = home;
    fs::create_directories(home);
    if (auto made = make_media(home); !made) {
        std::cerr << "ffmpeg could not make the media files: " << made.error().message << "\n";
        return kExitFailed;
    }
    // Windows that cannot come back: one closed for good, one the program never opens.
    const WindowStates stale = {{"win-1-1", {0, 0, 900, 600}}, {"tool", {0, 0, 900, 600}}};
    if (!write_window_states(state_file, stale)) return kExitFailed;

    AppState state(directories);
    state.settings = std::make_shared<SettingsStore>(directories.config, default_settings(), true);
    install_subsystem(state, kWindowsSubsystem);
    install_subsystem(state, kBrowsingSubsystem);
    install_subsystem(state, kShellIntegrationSubsystem);
    install_subsystem(state, kOperationsSubsystem);
    auto& shell_windows = state.services.get<ShellWindowsSlot>();
    EventHub events;
    TaskPools pools(2, 2);
    const auto table = smoke_table();
    MainLoopRelay main_loop;
    Dispatcher dispatcher(table, state, events, pools, main_loop);

    // This process is the running instance; later starts find it through their runtime folder
    // and keep their own files (and Trash) apart.
    const fs::path runtime = home / "run";
    fs::create_directories(runtime);
    fs::create_directories(home / "elsewhere" / "Photos");
    auto claim = claim_single_instance({runtime / "app.tervane.desktop"}, SecondStart{{program}, home.string()});
    auto* listener = claim ? std::get_if<std::unique_ptr<InstanceListener>>(&*claim) : nullptr;
    if (listener == nullptr) {
        std::cerr << "the single-instance socket could not be claimed\n";
        return kExitFailed;
    }
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtime.string(),
                                            "TERVANE_HOME=" + (home / "later").string(),
                                            "TERVANE_DISABLE_TRASH_AUTOPURGE=1", "PATH=/usr/bin:/bin"};
    std::vector<LaterStart> later_starts = {{{program, "--settings"}, home},
                                            {{program, "Photos", "--new-window"}, home / "elsewhere"}};

    std::unique_ptr<Smoke> smoke;
    std::unique_ptr<ForwardCounter> forward;
    ShellServices services{dispatcher, events, directories, [&smoke](ApplicationWindows&) { smoke->start(); }};
    services.can_reopen_window = saved_session_windows(state.services.get<BrowserDataStore>());
    services.second_starts = listener->get();
    // The shell hands in its own windows, which the counter forwards to.
    services.on_second_instance = [&events, &forward](ApplicationWindows&, const SecondStart& start) {
        on_second_instance(events, *forward, start.arguments, start.working_directory);
    };
    auto shell = build_gtk_shell(std::move(services));
    if (!shell) {
        std::cerr << "the shell could not be built: " << shell.error().message << "\n";
        return kExitFailed;
    }
    main_loop.attach((*shell)->main_loop());
    shell_windows.attach((*shell)->windows(), (*shell)->window_operations(), &(*shell)->main_loop());
    forward = std::make_unique<ForwardCounter>((*shell)->windows());
    smoke = std::make_unique<Smoke>(**shell, screenshot, state_file, home, drop_site, *forward, std::move(environment),
                                    std::move(later_starts));
    smoke->shell_windows = &shell_windows;
    smoke->expected_cli_open = {
        json::parse(R"({"path":null,"mode":"tab","select":null,"action":"settings"})").value(),
        json::Value{{"path", (home / "elsewhere" / "Photos").string()},
                    {"mode", "window"},
                    {"select", nullptr},
                    {"action", "new-window"}},
    };
    (*shell)->run();

    // The second window's session is saved, so it can come back too.
    const WindowStates saved = read_window_states(state_file);
    const auto second = std::ranges::find_if(saved, [](const auto& entry) { return entry.first.starts_with("win-"); });
    const bool state_saved = saved.contains("main") && second != saved.end() && !saved.contains("tool") &&
                             !saved.contains("win-1-1");
    std::cout << (state_saved ? "ok   " : "FAIL ")
              << "the window-state file keeps the main window and the reopenable one, and only those" << '\n'
              << std::flush;
    const bool close_asked = close_session_calls == 1;
    std::cout << (close_asked ? "ok   " : "FAIL ") << "the page was asked to close its window" << '\n' << std::flush;
    dispatcher.finish_calls(std::chrono::seconds(5));
    pools.stop(std::chrono::seconds(5));
    fs::remove_all(home);
    const bool passed = smoke->passed() && state_saved && close_asked;
    std::cout << (passed ? "PASSED" : "FAILED") << " screenshot: " << screenshot.string() << '\n' << std::flush;
    return passed ? kExitPassed : kExitFailed;
}

}  // namespace
}  // namespace tervane::desktop::shell

int main(int argc, char** argv) { return tervane::desktop::shell::run(argc, argv); }
