#pragma once
// ustar streams written byte by byte: names, type flags, sizes and times as a test sets them.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tervane::test_support {

struct TarFixtureEntry {
    std::string name{};
    std::string data{};
    char type = '0';
    std::string link{};
    std::uint32_t mode = 0644;
    std::int64_t mtime = 1'700'000'000;
};

inline std::string tar_octal(std::uint64_t value, std::size_t width) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
    return std::string(text, width - 1) + '\0';
}

inline std::string tar_header(const TarFixtureEntry& e) {
    std::string h(512, '\0');
    h.replace(0, e.name.size(), e.name);
    h.replace(100, 8, tar_octal(e.mode, 8));
    h.replace(108, 8, tar_octal(0, 8));
    h.replace(116, 8, tar_octal(0, 8));
    h.replace(124, 12, tar_octal(e.data.size(), 12));
    h.replace(136, 12, tar_octal(static_cast<std::uint64_t>(e.mtime), 12));
    h[156] = e.type;
    h.replace(157, e.link.size(), e.link);
    h.replace(257, 6, std::string("ustar\0", 6));
    h.replace(263, 2, "00");
    h.replace(148, 8, "        ");
    unsigned sum = 0;
    for (const char c : h) sum += static_cast<unsigned char>(c);
    h.replace(148, 8, tar_octal(sum, 7) + ' ');
    return h;
}

// The offsets of each header in the stream go to `header_at` when given.
inline std::string build_tar(const std::vector<TarFixtureEntry>& entries,
                             std::vector<std::size_t>* header_at = nullptr) {
    std::string out;
    for (const auto& e : entries) {
        if (header_at) header_at->push_back(out.size());
        out += tar_header(e);
        out += e.data;
        out.resize(out.size() + (512 - e.data.size() % 512) % 512, '\0');
    }
    // Two zero blocks end the archive (resize, not append: GCC 12 warns falsely on append here).
    out.resize(out.size() + 1024, '\0');
    return out;
}

}  // namespace tervane::test_support
