#pragma once
// Environment lookups go through this interface so tests can set variables without touching
// the process.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tervane::core {

class Environment {
public:
    virtual ~Environment() = default;
    // The variable's value, or nullopt when it is not set (an empty value is set).
    virtual std::optional<std::string> get(std::string_view name) const = 0;
};

class ProcessEnvironment final : public Environment {
public:
    std::optional<std::string> get(std::string_view name) const override;
};

class MapEnvironment final : public Environment {
public:
    MapEnvironment() = default;
    MapEnvironment(std::map<std::string, std::string, std::less<>> values) : values_(std::move(values)) {}
    std::optional<std::string> get(std::string_view name) const override;
    void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
    void unset(std::string_view name);

private:
    std::map<std::string, std::string, std::less<>> values_;
};

const Environment& process_environment();

}  // namespace tervane::core
