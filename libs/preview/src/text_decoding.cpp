/*
 * Reads the start of a file and turns its bytes into UTF-8 text for the previews. read_file_prefix
 * returns at most the requested number of bytes and reports whether the file was cut; that flag
 * should travel on to decode_text_bytes, which picks the encoding and needs it to treat a cut
 * character properly. The remaining functions work on decoded text: they replace control
 * characters, count lines and name the language for display.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "tervane/core/io_error.hpp"
#include "tervane/core/path_rules.hpp"
#include "tervane/core/regular_file.hpp"
#include "tervane/core/unicode_text.hpp"
#include "tervane/preview/text_preview.hpp"

namespace tervane::preview {
namespace {

constexpr char32_t kReplacement = U'\uFFFD';

bool starts_with_bytes(std::string_view bytes, std::string_view mark) { return bytes.starts_with(mark); }

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

bool hint_names_utf16(const std::optional<std::string>& hint) {
    return hint && upper_ascii(*hint).find("UTF-16") != std::string::npos;
}

// The returned bytes never exceed the limit, and file_size is the size seen at opening, which can
// differ from the number of bytes read if the file changes meanwhile. Errors from the size check
// and the read name the path as the caller gave it.
core::Result<FilePrefix> read_file_prefix(const std::string& path, std::uint64_t limit) {
    TRY(auto system_path, core::to_system_path(path));
    TRY(auto fd, core::open_regular_file(system_path, O_RDONLY));
    struct stat info{};
    // Asks the open descriptor and not the path, so that the size and the bytes belong to the same
    // file even if the path is replaced in between.
    if (::fstat(fd.get(), &info) != 0) return core::unexpected(core::error_from_errno(errno, path));
    FilePrefix prefix;
    prefix.file_size = static_cast<std::uint64_t>(info.st_size);
    // One byte past the limit tells a file that grew since the size was read.
    const std::uint64_t window = limit == std::numeric_limits<std::uint64_t>::max() ? limit : limit + 1;
    // The extra byte leaves room for the read that reports the end of the file. With a limit of
    // 100 and a file of 40 bytes the window is 101 and the buffer 41: one read may bring 40 bytes,
    // the next returns 0 and the loop ends without growing the buffer.
    const std::uint64_t wanted = std::min<std::uint64_t>(window, prefix.file_size + 1);
    // The first buffer is at most 1 MiB whatever size the file reports; beyond that it grows only
    // as data really arrives.
    prefix.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(wanted, 1u << 20)));
    std::size_t filled = 0;
    while (filled < window) {
        // The read below must have room, as a request for zero bytes returns 0 and would look like
        // the end of the file.
        if (filled == prefix.bytes.size())
            prefix.bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(window, filled * 2 + 1)));
        const ssize_t got = ::read(fd.get(), prefix.bytes.data() + filled, prefix.bytes.size() - filled);
        if (got < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) continue;
            return core::unexpected(core::error_from_errno(errno, path));
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    prefix.bytes.resize(filled);
    // Either sign is enough: more bytes arrived than the limit allows, or the size at opening was
    // already above it.
    prefix.truncated = filled > limit || prefix.file_size > limit;
    if (prefix.bytes.size() > limit) prefix.bytes.resize(static_cast<std::size_t>(limit));
    return prefix;
}

// Takes bytes without a byte order mark and joins them two by two; an odd byte at the end is
// ignored.
std::string decode_utf16_bytes(std::string_view bytes, bool little_endian, bool truncated) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(little_endian ? (b << 8) | a : (a << 8) | b));
    }
    // Half of a pair cut at the window's end.
    if (truncated && !units.empty() && (units.back() & 0xD800) == 0xD800) units.pop_back();
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // Each half carries ten bits. For 0xD83D and 0xDE00 that is 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The second unit is skipped afterwards, or it would be read again as
            // a lone half.
            core::append_utf8(out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A half without its partner is no character of its own and cannot be written as valid
            // UTF-8.
            core::append_utf8(out, kReplacement);
        } else {
            core::append_utf8(out, unit);
        }
    }
    return out;
}

// A byte order mark in the data outranks the hint, and without either the bytes are taken as
// UTF-8. The marks are removed before decoding, so they do not show up in the text.
DecodedText decode_text_bytes(std::string_view bytes, const std::optional<std::string>& hint, bool truncated) {
    if (starts_with_bytes(bytes, "\xFF\xFE"))
        return {decode_utf16_bytes(bytes.substr(2), true, truncated), "UTF-16 LE"};
    if (starts_with_bytes(bytes, "\xFE\xFF"))
        return {decode_utf16_bytes(bytes.substr(2), false, truncated), "UTF-16 BE"};
    if (starts_with_bytes(bytes, "\xEF\xBB\xBF")) return {core::utf8_lossy(bytes.substr(3)), "UTF-8"};
    if (hint && hint_names_utf16(hint)) {
        // A UTF-16 hint that does not say "BE" is read as little-endian.
        const bool big_endian = upper_ascii(*hint).find("BE") != std::string::npos;
        return {decode_utf16_bytes(bytes, !big_endian, truncated), *hint};
    }
    return {core::utf8_lossy(bytes), "UTF-8"};
}

// Tab, line feed and carriage return stay. Bytes from 0x80 up pass untouched, so multi-byte
// characters remain whole. The text can grow, as the replacement takes three bytes for one.
std::string replace_control_chars(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F)
            core::append_utf8(out, kReplacement);
        else
            out += c;
    }
    return out;
}

// A final line feed does not open another line: "a\nb" and "a\nb\n" both count 2. Empty text
// counts as 1.
std::uint64_t count_text_lines(std::string_view text) {
    std::uint64_t lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto feed = text.find('\n', start);
        ++lines;
        if (feed == std::string_view::npos) break;
        start = feed + 1;
    }
    return lines == 0 ? 1 : lines;
}

// The kind decides before the extension does. The extension is compared exactly, so it must come
// in lower case and without its dot.
std::string text_language(std::string_view kind, std::string_view extension) {
    if (kind == "html") return "html";
    if (kind == "markdown") return "markdown";
    struct Language {
        std::string_view extension, language;
    };
    static constexpr Language kLanguages[] = {
        {"c", "c"},
        {"h", "c"},
        {"cpp", "cpp"},
        {"hpp", "cpp"},
        {"rs", "rust"},
        {"ts", "typescript"},
        {"tsx", "typescript"},
        {"js", "javascript"},
        {"jsx", "javascript"},
        {"mjs", "javascript"},
        {"cjs", "javascript"},
        {"py", "python"},
        {"sh", "shell"},
        {"go", "go"},
        {"rb", "ruby"},
        {"php", "php"},
        {"css", "css"},
        {"scss", "css"},
        {"yml", "yaml"},
        {"yaml", "yaml"},
        {"toml", "toml"},
        {"json", "json"},
        {"xml", "xml"},
        {"sql", "sql"},
        {"java", "java"},
    };
    for (const auto& entry : kLanguages)
        if (entry.extension == extension) return std::string(entry.language);
    return "plaintext";
}

}  // namespace tervane::preview
