#pragma once
// The services that subsystems install, found by their type. The installers fill it once at
// start-up, before any call; afterwards it is only read, so a lookup takes no lock. The services
// are released in the reverse order of their installing.

#include <memory>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace tervane::desktop {

// A service that its subsystem's installer was to put in the registry and did not: a fault of
// the start, so it panics.
[[noreturn]] void service_not_installed(std::string_view service);

class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;
    ~ServiceRegistry() { clear(); }

    // A second service of one type replaces the first.
    template <class T>
    void add(std::shared_ptr<T> service) {
        for (auto& [type, held] : services_)
            if (type == typeid(T)) {
                held = std::move(service);
                return;
            }
        services_.emplace_back(typeid(T), std::move(service));
    }

    template <class T>
    T* find() const {
        for (const auto& [type, held] : services_)
            if (type == typeid(T)) return static_cast<T*>(held.get());
        return nullptr;
    }

    // A share of the service, for another service that keeps it.
    template <class T>
    std::shared_ptr<T> shared() const {
        for (const auto& [type, held] : services_)
            if (type == typeid(T)) return std::static_pointer_cast<T>(held);
        return nullptr;
    }

    // For a service the start cannot go without.
    template <class T>
    T& get() const {
        if (T* found = find<T>()) return *found;
        service_not_installed(typeid(T).name());
    }

    void clear() {
        while (!services_.empty()) services_.pop_back();
    }

private:
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
};

}  // namespace tervane::desktop
