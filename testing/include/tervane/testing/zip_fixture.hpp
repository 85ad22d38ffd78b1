#pragma once
// ZIP files written byte by byte, so that a test can set every field the reader takes: raw name
// bytes, DOS date and time, host system, attributes, declared sizes and ZIP64 records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tervane::test_support {

struct ZipFixtureEntry {
    std::string name{};
    std::string data{};               // stored as it is
    std::uint16_t dos_date = 0x5A21;  // 2025-01-01
    std::uint16_t dos_time = 0x6000;  // 12:00:00
    std::uint8_t host = 3;
    std::uint32_t external_attributes = 0100644u << 16;
    std::uint16_t flags = 0;
    // Declared sizes; the data's own length when unset.
    std::optional<std::uint64_t> size{};
    std::optional<std::uint64_t> packed_size{};
    bool break_local_header = false;
};

inline void put16(std::string& out, std::uint64_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& out, std::uint64_t v) {
    put16(out, v & 0xFFFF);
    put16(out, (v >> 16) & 0xFFFF);
}
inline void put64(std::string& out, std::uint64_t v) {
    put32(out, v & 0xFFFFFFFF);
    put32(out, v >> 32);
}

// The end record alone, declaring `count` entries in a directory of `size` bytes at `offset`.
inline std::string zip_end_record(std::uint64_t count, std::uint64_t size, std::uint64_t offset) {
    std::string out = "PK\x05\x06";
    put16(out, 0);
    put16(out, 0);
    put16(out, count > 0xFFFF ? 0xFFFF : count);
    put16(out, count > 0xFFFF ? 0xFFFF : count);
    put32(out, size);
    put32(out, offset);
    put16(out, 0);
    return out;
}

inline std::string zip64_end_records(std::uint64_t count, std::uint64_t size, std::uint64_t offset, std::uint64_t at) {
    std::string out = "PK\x06\x06";
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, count);
    put64(out, count);
    put64(out, size);
    put64(out, offset);
    out += "PK\x06\x07";
    put32(out, 0);
    put64(out, at);
    put32(out, 1);
    return out;
}

inline std::string build_zip(const std::vector<ZipFixtureEntry>& entries, bool zip64_end = false) {
    std::string out;
    std::string central;
    for (const auto& e : entries) {
        const std::uint64_t offset = out.size();
        const std::uint64_t size = e.size.value_or(e.data.size());
        const std::uint64_t packed = e.packed_size.value_or(e.data.size());
        out += e.break_local_header ? "XX\x03\x04" : "PK\x03\x04";
        put16(out, 20);
        put16(out, e.flags);
        put16(out, 0);
        put16(out, e.dos_time);
        put16(out, e.dos_date);
        put32(out, 0);
        put32(out, packed >= 0xFFFFFFFF ? 0xFFFFFFFF : packed);
        put32(out, size >= 0xFFFFFFFF ? 0xFFFFFFFF : size);
        put16(out, e.name.size());
        put16(out, 0);
        out += e.name;
        out += e.data;

        std::string extra;
        if (size >= 0xFFFFFFFF || packed >= 0xFFFFFFFF) {
            std::string body;
            if (size >= 0xFFFFFFFF) put64(body, size);
            if (packed >= 0xFFFFFFFF) put64(body, packed);
            put16(extra, 1);
            put16(extra, body.size());
            extra += body;
        }
        central += "PK\x01\x02";
        put16(central, static_cast<std::uint16_t>(e.host) << 8 | 20);
        put16(central, 20);
        put16(central, e.flags);
        put16(central, 0);
        put16(central, e.dos_time);
        put16(central, e.dos_date);
        put32(central, 0);
        put32(central, packed >= 0xFFFFFFFF ? 0xFFFFFFFF : packed);
        put32(central, size >= 0xFFFFFFFF ? 0xFFFFFFFF : size);
        put16(central, e.name.size());
        put16(central, extra.size());
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, e.external_attributes);
        put32(central, offset);
        central += e.name;
        central += extra;
    }
    const std::uint64_t directory_at = out.size();
    out += central;
    if (zip64_end) {
        const std::uint64_t end_at = out.size();
        out += zip64_end_records(entries.size(), central.size(), directory_at, end_at);
        out += zip_end_record(0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    } else {
        out += zip_end_record(entries.size(), central.size(), directory_at);
    }
    return out;
}

}  // namespace tervane::test_support
