// What the progress of one 10 000-item job costs each page: a copy of 10 000 small files whose
// snapshots go through the real observer, page registry and page outbox to two pages. The host
// drains when the outbox wakes it, as the desktop host does, and each script takes a while to
// run in its page. Prints, per page, the bytes per second it received, the snapshots it got,
// the most within one publish interval, and the size of the largest snapshot.
//
//   tervane_progress_bench [work folder]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/page_outbox.hpp"
#include "bridge/page_registry.hpp"
#include "dispatch/event_hub.hpp"
#include "operations/operation_observer.hpp"
#include "tervane/ops/engine.hpp"
#include "tervane/ops/operation_planner.hpp"
#include "tervane/ops/operation_service.hpp"

namespace tervane::desktop {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kItems = 10'000;
// How long a page takes to run one script of a large snapshot.
constexpr std::chrono::milliseconds kScriptRun{10};
constexpr std::string_view kSnapshotMark = R"("event":"operation-updated")";

// The observer's events reach the registry as the bridge hands them on; the largest is kept.
class RegistrySink final : public EventSink {
public:
    explicit RegistrySink(PageRegistry& registry) : registry_(registry) {}
    void emit(Event event) override {
        largest = std::max(largest.load(), event.payload.size());
        // Only a final job has an end time.
        if (event.name == kOperationUpdatedEvent && event.payload.find(R"("finishedAt":)") != std::string::npos)
            finished = true;
        registry_.deliver_event(event);
    }
    std::atomic<std::size_t> largest{0};
    std::atomic<bool> finished{false};

private:
    PageRegistry& registry_;
};

struct PageFigures {
    std::size_t bytes = 0;
    std::size_t snapshots = 0;
    std::vector<Clock::time_point> arrivals;
};

std::size_t count_snapshots(std::string_view script) {
    std::size_t count = 0;
    for (auto at = script.find(kSnapshotMark); at != std::string_view::npos; at = script.find(kSnapshotMark, at + 1))
        ++count;
    return count;
}

// The most arrivals within any one publish interval.
std::size_t most_in_one_interval(const std::vector<Clock::time_point>& arrivals) {
    std::size_t most = 0;
    for (std::size_t first = 0, last = 0; last < arrivals.size(); ++last) {
        while (arrivals[last] - arrivals[first] >= ops::kPublishInterval) ++first;
        most = std::max(most, last - first + 1);
    }
    return most;
}

int run(const fs::path& work) {
    const fs::path source = work / "src", destination = work / "dst";
    fs::create_directories(source);
    fs::create_directories(destination);
    std::vector<std::string> sources;
    for (std::size_t i = 0; i < kItems; ++i) {
        const fs::path file = source / ("file-" + std::to_string(i) + ".txt");
        std::ofstream(file, std::ios::binary) << std::string(1024, 'x');
        sources.push_back(file.string());
    }

    std::mutex wake_mutex;
    std::condition_variable woken;
    bool wake = false;
    std::optional<Clock::time_point> wake_at;  // a later wake the outbox asked for
    PageOutbox outbox(
        [&] {
            {
                std::lock_guard lock(wake_mutex);
                wake = true;
            }
            woken.notify_all();
        },
        core::system_clock(),
        [&](std::chrono::milliseconds delay) {
            std::lock_guard lock(wake_mutex);
            const auto at = Clock::now() + delay;
            wake_at = wake_at ? std::min(*wake_at, at) : at;
        });
    PageRegistry registry(outbox);
    std::map<std::string, PageFigures, std::less<>> figures;
    std::vector<PageTarget> pages;
    for (const char* label : {"main", "win-1-1"}) {
        pages.push_back(registry.page_loaded(label));
        (void)registry.listen(pages.back(), EventListener{std::string(kOperationUpdatedEvent), std::nullopt, 1});
        figures[label];
    }
    RegistrySink sink(registry);
    auto engine = std::make_shared<ops::OperationEngine>(std::make_shared<ops::TaskPlanner>(), nullptr, nullptr);
    install_operation_observer(*engine, ObserverOutlets{&sink, nullptr, nullptr, nullptr, {}, {}});
    auto service = ops::start_operation_service(engine);
    if (!service) return 1;

    ops::OperationRequest request;
    request.kind = ops::OperationKind::copy;
    request.sources = sources;
    request.destination = destination.string();
    const auto start = Clock::now();
    if (!engine->enqueue_operation(request)) return 2;
    // The host: a drain when woken (or when the last drain said more could go); each page runs
    // its script, then may take the next.
    for (bool more = false, last = false; !last;) {
        last = sink.finished.load();
        if (!more && !last) {
            std::unique_lock lock(wake_mutex);
            const auto until = wake_at.value_or(Clock::now() + std::chrono::milliseconds(100));
            woken.wait_until(lock, until, [&] { return wake; });
            wake = false;
            if (wake_at && Clock::now() >= *wake_at) wake_at.reset();
        }
        std::vector<PageTarget> ran;
        // A drain hands every page its script at once; building a large one takes a moment
        // that is not the page's.
        const auto handed = Clock::now();
        more = outbox.drain([&](const PageTarget& page) { return registry.is_current(page); },
                            [&](const PageTarget& page, const std::string& script) {
                                PageFigures& page_figures = figures[page.label];
                                page_figures.bytes += script.size();
                                const std::size_t snapshots = count_snapshots(script);
                                page_figures.snapshots += snapshots;
                                for (std::size_t i = 0; i < snapshots; ++i) page_figures.arrivals.push_back(handed);
                                ran.push_back(page);
                                return true;
                            });
        if (!ran.empty()) std::this_thread::sleep_for(kScriptRun);
        for (const auto& page : ran) outbox.evaluated(page);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    service->reset();

    std::printf("a copy of %zu files took %.2f s; largest snapshot %.1f KiB\n", kItems, seconds,
                static_cast<double>(sink.largest.load()) / 1024.0);
    for (const auto& [label, page] : figures)
        std::printf("%-8s %8.1f KiB/s   %4zu snapshots   at most %zu per %lld ms\n", label.c_str(),
                    static_cast<double>(page.bytes) / 1024.0 / seconds, page.snapshots,
                    most_in_one_interval(page.arrivals), static_cast<long long>(ops::kPublishInterval.count()));
    return 0;
}

}  // namespace
}  // namespace tervane::desktop

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path work;
    if (argc > 1) {
        work = argv[1];
        fs::create_directories(work);
    } else {
        std::string pattern = (fs::temp_directory_path() / "tervane-progress-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return 1;
        work = pattern;
    }
    const int result = tervane::desktop::run(work);
    if (argc <= 1) fs::remove_all(work);
    return result;
}
