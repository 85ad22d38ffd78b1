#pragma once
// The services that subsystems install, found by their type. The installers fill it once at
// start-up, before any call; afterwards it is only read, so a lookup takes no lock. The services
// are released in the reverse order of their installing.

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace tervane::desktop {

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

    void clear() {
        while (!services_.empty()) services_.pop_back();
    }

private:
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
};

}  // namespace tervane::desktop
