#pragma once
// Sources that hold an extraction to what the index promised: the row's declared size, or (for
// a GZ, whose stored size is only modulo 2^32) the index's size and expansion limits applied to
// the real count.

#include <cstdint>
#include <string>

#include "tervane/archive/entry_extraction.hpp"

namespace tervane::archive {

class DeclaredSizeGuard final : public ByteSource {
public:
    DeclaredSizeGuard(ByteSource& inner, std::uint64_t declared) : inner_(inner), declared_(declared) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override;
    core::Result<std::string_view> read_view(std::span<char> scratch) override;
    std::uint64_t seen() const { return seen_; }

private:
    core::Result<void> count(std::size_t got);
    ByteSource& inner_;
    std::uint64_t declared_;
    std::uint64_t seen_ = 0;
};

class ExpansionGuard final : public ByteSource {
public:
    ExpansionGuard(ByteSource& inner, std::string name, std::uint64_t packed)
        : inner_(inner), name_(std::move(name)), packed_(packed) {}
    core::Result<std::size_t> read(char* into, std::size_t size) override;

private:
    ByteSource& inner_;
    std::string name_;
    std::uint64_t packed_;
    std::uint64_t seen_ = 0;
};

}  // namespace tervane::archive
