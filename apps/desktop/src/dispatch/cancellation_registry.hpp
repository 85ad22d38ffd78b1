#pragma once
// Maps a caller-chosen request id to the cancellation flag of that request (listing streams,
// folder sizes, previews) for the life of the request.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace tervane::desktop {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

class CancellationRegistry {
public:
    // A fresh flag for the id; an earlier request with the same id loses its entry.
    CancelFlag begin(std::string id);
    // Sets the id's flag; false when no request has that id.
    bool cancel(std::string_view id);
    // Sets every registered flag: the exit stops what can be stopped.
    void cancel_all();
    // Forgets the id when it still belongs to this flag.
    void finish(std::string_view id, const CancelFlag& flag);
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, CancelFlag, std::less<>> flags_;
};

// Keeps a request id registered for as long as the request runs.
class CancelRegistration {
public:
    CancelRegistration(CancellationRegistry& registry, std::string id)
        : registry_(registry), id_(std::move(id)), flag_(registry_.begin(id_)) {}
    ~CancelRegistration() { registry_.finish(id_, flag_); }
    CancelRegistration(const CancelRegistration&) = delete;
    CancelRegistration& operator=(const CancelRegistration&) = delete;
    const std::atomic<bool>& flag() const { return *flag_; }

private:
    CancellationRegistry& registry_;
    std::string id_;
    CancelFlag flag_;
};

struct AppState;
class ServiceRegistry;
// The application state's registries (defined beside the state, so the dispatcher need not see it).
CancellationRegistry& cancellations_of(AppState& state);
const ServiceRegistry& services_of(AppState& state);

}  // namespace tervane::desktop
