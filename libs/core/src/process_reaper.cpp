#include "process_reaper.hpp"

#include <sys/epoll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <thread>

#include "tervane/core/log.hpp"

namespace tervane::core {
namespace {

constexpr int kEventsPerWake = 16;

std::uint64_t pack(pid_t pid, int fd) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(pid)) << 32) | static_cast<std::uint32_t>(fd);
}

void reap_forever(int epoll) {
    std::array<epoll_event, kEventsPerWake> events{};
    for (;;) {
        const int ready = ::epoll_wait(epoll, events.data(), kEventsPerWake, -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return;
        for (int i = 0; i < ready; ++i) {
            const auto pid = static_cast<pid_t>(events[i].data.u64 >> 32);
            const auto fd = static_cast<int>(events[i].data.u64 & 0xffffffffu);
            int status = 0;
            while (::waitpid(pid, &status, WNOHANG) < 0 && errno == EINTR) {}
            ::epoll_ctl(epoll, EPOLL_CTL_DEL, fd, nullptr);
            const UniqueFd closed(fd);
        }
    }
}

// Started at the first child handed over; it lives as long as the process.
int reaper_epoll() {
    static const int epoll = [] {
        const int fd = ::epoll_create1(EPOLL_CLOEXEC);
        if (fd < 0) return fd;
        try {
            std::thread([fd] { run_guarded("tervane-reaper", [fd] { reap_forever(fd); }); }).detach();
        } catch (...) {
            ::close(fd);
            return -1;
        }
        return fd;
    }();
    return epoll;
}

}  // namespace

void reap_when_ended(pid_t pid, UniqueFd pidfd) {
    const int epoll = reaper_epoll();
    if (epoll >= 0 && pidfd.valid()) {
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = pack(pid, pidfd.get());
        if (::epoll_ctl(epoll, EPOLL_CTL_ADD, pidfd.get(), &event) == 0) {
            (void)pidfd.release();
            return;
        }
    }
    // No reaper to hand it to: reap it now if it has ended; otherwise it stays a zombie until
    // this process ends, which is better than blocking the caller.
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) < 0 && errno == EINTR) {}
}

}  // namespace tervane::core
