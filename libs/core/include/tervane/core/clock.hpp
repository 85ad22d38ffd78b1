#pragma once
// Time comes from an injectable clock so tests can move it (midnight rollover, timestamps in names).

#include <chrono>
#include <cstdint>
#include <memory>

namespace tervane::core {

class Clock {
public:
    virtual ~Clock() = default;
    // Whole milliseconds since the Unix epoch.
    virtual std::int64_t now_epoch_ms() const = 0;
    // Whole microseconds since the Unix epoch, for timestamps finer than a millisecond; a clock
    // that reads milliseconds only gives its reading in microseconds.
    virtual std::int64_t now_epoch_us() const {
        return std::chrono::microseconds(std::chrono::milliseconds(now_epoch_ms())).count();
    }
    // A monotonic reading for durations and deadlines.
    virtual std::chrono::steady_clock::time_point monotonic_now() const = 0;
    // The local offset from UTC, in seconds east of Greenwich, at the given epoch time.
    virtual std::int32_t utc_offset_seconds(std::int64_t epoch_ms) const = 0;
};

class SystemClock final : public Clock {
public:
    std::int64_t now_epoch_ms() const override;
    std::int64_t now_epoch_us() const override;
    std::chrono::steady_clock::time_point monotonic_now() const override;
    std::int32_t utc_offset_seconds(std::int64_t epoch_ms) const override;
};

// A clock that stands still until moved; for tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::int64_t epoch_ms = 0, std::int32_t utc_offset_seconds = 0)
        : epoch_ms_(epoch_ms), offset_(utc_offset_seconds) {}
    std::int64_t now_epoch_ms() const override { return epoch_ms_; }
    std::chrono::steady_clock::time_point monotonic_now() const override {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(epoch_ms_));
    }
    std::int32_t utc_offset_seconds(std::int64_t) const override { return offset_; }
    void set(std::int64_t epoch_ms) { epoch_ms_ = epoch_ms; }
    void advance_ms(std::int64_t ms) { epoch_ms_ += ms; }
    void set_utc_offset(std::int32_t seconds) { offset_ = seconds; }

private:
    std::int64_t epoch_ms_;
    std::int32_t offset_;
};

// The process's clock; tests may replace it.
std::shared_ptr<const Clock> system_clock();

}  // namespace tervane::core
