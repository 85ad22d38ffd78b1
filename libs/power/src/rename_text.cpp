#include "tervane/power/rename_text.hpp"

#include "tervane/core/path_key.hpp"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <re2/re2.h>

#include "tervane/core/unicode_text.hpp"

namespace tervane::power {
namespace {

using core::ErrorCode;

// The engine's memory budget for one compiled pattern; past it the pattern is refused.
constexpr std::int64_t kPatternSizeLimit = 10 * (1 << 20);

constexpr std::array<std::string_view, 22> kReservedDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

bool is_ascii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

struct CaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};

// The root locale: no Turkish or Lithuanian rules. One map per thread, since opening one costs
// more than mapping a name.
UCaseMap* root_case_map() {
    thread_local std::unique_ptr<UCaseMap, CaseMapCloser> map = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<UCaseMap, CaseMapCloser> opened(ucasemap_open("", 0, &status));
        if (U_FAILURE(status)) opened.reset();
        return opened;
    }();
    return map.get();
}

using Mapper = std::int32_t (*)(const UCaseMap*, char*, std::int32_t, const char*, std::int32_t, UErrorCode*);

std::string map_case(std::string_view text, Mapper mapper) {
    UCaseMap* map = root_case_map();
    if (map == nullptr || !core::is_valid_utf8(text)) return std::string(text);
    const auto length = static_cast<std::int32_t>(text.size());
    std::string out(text.size() * 3 + 8, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t written = mapper(map, out.data(), static_cast<std::int32_t>(out.size()),
                                            // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): sized
                                            text.data(), length, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<std::size_t>(written), '\0');
            continue;
        }
        if (U_FAILURE(status)) return std::string(text);
        out.resize(static_cast<std::size_t>(written));
        return out;
    }
    return std::string(text);
}

bool is_word_character(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC) ||
           u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

std::string title_case(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool in_word = false;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (static_cast<unsigned char>(c) < 0x80) {
            // ASCII maps by itself the same way, without a table lookup per character.
            const bool word = core::is_ascii_letter(c) || core::is_ascii_digit(c);
            out += !word     ? c
                   : in_word ? static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c)
                             : static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            in_word = word;
            ++at;
            continue;
        }
        const auto point = core::decode_code_point(text, at);
        const std::string_view one = text.substr(at, point.length);
        at += point.length;
        if (!point.valid || !is_word_character(point.value)) {
            out.append(one);
            in_word = false;
            continue;
        }
        // Each character is mapped by itself, so a final sigma inside a word stays sigma.
        out += in_word ? lower_full(one) : upper_full(one);
        in_word = true;
    }
    return out;
}

// The text lowered one code point at a time, with the subject's offset of each lowered byte
// that starts a code point's mapping (and of the end).
struct LoweredText {
    std::string text;
    std::map<std::size_t, std::size_t> starts;  // lowered offset -> subject offset
};

LoweredText lower_by_code_point(std::string_view subject) {
    LoweredText lowered;
    for (std::size_t at = 0; at < subject.size();) {
        const auto point = core::decode_code_point(subject, at);
        lowered.starts.emplace(lowered.text.size(), at);
        lowered.text += lower_full(subject.substr(at, point.length));
        at += point.length;
    }
    lowered.starts.emplace(lowered.text.size(), subject.size());
    return lowered;
}

bool is_name_character(char c) { return core::is_ascii_letter(c) || core::is_ascii_digit(c) || c == '_'; }

bool all_digits(std::string_view name) {
    for (const char c : name)
        if (!core::is_ascii_digit(c)) return false;
    return !name.empty();
}

}  // namespace

std::optional<CaseMode> parse_case_mode(std::string_view word) {
    if (word == "preserve") return CaseMode::preserve;
    if (word == "lower") return CaseMode::lower;
    if (word == "upper") return CaseMode::upper;
    if (word == "title") return CaseMode::title;
    return std::nullopt;
}

std::pair<std::string, std::string> split_file_name(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return {std::string(name), {}};
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot + 1))};
}

std::string upper_full(std::string_view text) {
    if (is_ascii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    return map_case(text, ucasemap_utf8ToUpper);
}

std::string lower_full(std::string_view text) {
    if (is_ascii(text)) return core::ascii_lower(text);
    return map_case(text, ucasemap_utf8ToLower);
}

std::string apply_case_mode(std::string_view text, CaseMode mode) {
    switch (mode) {
        case CaseMode::lower: return lower_full(text);
        case CaseMode::upper: return upper_full(text);
        case CaseMode::title: return title_case(text);
        case CaseMode::preserve: break;
    }
    return std::string(text);
}

std::string replace_exact(std::string_view subject, std::string_view find, std::string_view replacement) {
    if (find.empty()) return std::string(subject);
    std::string out;
    std::size_t from = 0;
    for (auto at = subject.find(find); at != std::string_view::npos; at = subject.find(find, from)) {
        out.append(subject.substr(from, at - from));
        out.append(replacement);
        from = at + find.size();
    }
    out.append(subject.substr(from));
    return out;
}

std::string replace_ignoring_case(std::string_view subject, std::string_view find, std::string_view replacement) {
    const std::string lowered_find = lower_full(find);
    if (lowered_find.size() != find.size() || find.empty()) return replace_exact(subject, find, replacement);
    // Lowered one code point at a time, so that a name whose lower-case form is longer (İ) still
    // maps every match back onto its own characters; a match that starts or ends inside one
    // character's mapping is no match.
    const LoweredText lowered = lower_by_code_point(subject);
    std::string out;
    std::size_t copied = 0;  // subject offset copied so far
    std::size_t search = 0;  // lowered offset to search from
    for (auto at = lowered.text.find(lowered_find, search); at != std::string::npos;
         at = lowered.text.find(lowered_find, search)) {
        const auto start = lowered.starts.find(at);
        const auto end = lowered.starts.find(at + lowered_find.size());
        if (start == lowered.starts.end() || end == lowered.starts.end()) {
            search = at + 1;
            continue;
        }
        out.append(subject.substr(copied, start->second - copied));
        out.append(replacement);
        copied = end->second;
        search = at + lowered_find.size();
    }
    out.append(subject.substr(copied));
    return out;
}

core::Result<RenamePattern> RenamePattern::compile(std::string_view find, bool case_sensitive) {
    RE2::Options options;
    options.set_log_errors(false);
    options.set_max_mem(kPatternSizeLimit);
    const std::string text = case_sensitive ? std::string(find) : "(?i)" + std::string(find);
    auto pattern = std::make_unique<re2::RE2>(text, options);
    if (!pattern->ok()) {
        auto error = core::new_tervane_error(ErrorCode::InvalidInput, "The regular expression is not valid.");
        error.detail = pattern->error_code() == RE2::ErrorPatternTooLarge
                           ? "Compiled regex exceeds size limit of " + std::to_string(kPatternSizeLimit) + " bytes."
                           : pattern->error();
        return core::fail(std::move(error));
    }
    return RenamePattern(std::move(pattern));
}

RenamePattern::RenamePattern(std::unique_ptr<re2::RE2> pattern) : pattern_(std::move(pattern)) {}
RenamePattern::RenamePattern(RenamePattern&&) noexcept = default;
RenamePattern& RenamePattern::operator=(RenamePattern&&) noexcept = default;
RenamePattern::~RenamePattern() = default;

std::string RenamePattern::replace_all(std::string_view subject, std::string_view replacement) const {
    const int groups = pattern_->NumberOfCapturingGroups();
    const auto& named = pattern_->NamedCapturingGroups();
    std::vector<re2::StringPiece> match(static_cast<std::size_t>(groups) + 1);
    const auto group_text = [&](std::string_view name) -> std::string_view {
        int index = -1;
        if (all_digits(name)) {
            if (name.size() < 10) index = std::stoi(std::string(name));
        } else if (const auto found = named.find(std::string(name)); found != named.end()) {
            index = found->second;
        }
        if (index < 0 || index > groups || match[static_cast<std::size_t>(index)].data() == nullptr) return {};
        const auto& piece = match[static_cast<std::size_t>(index)];
        return {piece.data(), piece.size()};
    };
    const bool plain = replacement.find('$') == std::string_view::npos;
    std::string out;
    std::size_t copied = 0;
    std::size_t at = 0;
    const re2::StringPiece text(subject.data(), subject.size());
    while (at <= subject.size() &&
           pattern_->Match(text, at, subject.size(), RE2::UNANCHORED, match.data(), static_cast<int>(match.size()))) {
        const auto start = static_cast<std::size_t>(match[0].data() - subject.data());
        const std::size_t end = start + match[0].size();
        out.append(subject.substr(copied, start - copied));
        if (plain) {
            out.append(replacement);
        } else {
            for (std::size_t r = 0; r < replacement.size();) {
                if (replacement[r] != '$' || r + 1 == replacement.size()) {
                    out += replacement[r++];
                    continue;
                }
                if (replacement[r + 1] == '$') {
                    out += '$';
                    r += 2;
                    continue;
                }
                if (replacement[r + 1] == '{') {
                    const auto close = replacement.find('}', r + 2);
                    if (close == std::string_view::npos) {
                        out += replacement[r++];
                        continue;
                    }
                    out.append(group_text(replacement.substr(r + 2, close - r - 2)));
                    r = close + 1;
                    continue;
                }
                std::size_t name_end = r + 1;
                while (name_end < replacement.size() && is_name_character(replacement[name_end])) ++name_end;
                if (name_end == r + 1) {
                    out += replacement[r++];
                    continue;
                }
                out.append(group_text(replacement.substr(r + 1, name_end - r - 1)));
                r = name_end;
            }
        }
        copied = end;
        if (end == start) {
            // An empty match: step over one character so the scan moves on.
            if (end == subject.size()) break;
            const auto next = core::decode_code_point(subject, end);
            at = end + std::max<std::size_t>(next.length, 1);
        } else {
            at = end;
        }
    }
    out.append(subject.substr(copied));
    return out;
}

std::optional<std::string_view> validate_new_name(std::string_view name) {
    if (core::trim_blanks(name).empty()) return "The new name is empty.";
    if (name == "." || name == "..") return "The new name is reserved.";
    for (std::size_t at = 0; at < name.size();) {
        const auto point = core::decode_code_point(name, at);
        at += point.length;
        if (point.valid && (point.value <= 0x1F || (point.value >= 0x7F && point.value <= 0x9F)))
            return "The new name contains control characters.";
    }
    if (name.find_first_of("/\\") != std::string_view::npos) return "The new name cannot contain path separators.";
    if (name.find_first_of("<>:\"|?*") != std::string_view::npos)
        return "The new name contains characters that are not allowed in file names.";
    if (name.back() == ' ' || name.back() == '.') return "The new name cannot end with a dot or space.";
    std::string base(name.substr(0, name.find('.')));
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const auto reserved : kReservedDeviceNames)
        if (base == reserved) return "The new name is a reserved device name.";
    return std::nullopt;
}

std::string rename_key(std::string_view path, core::PathDialect dialect) {
    return core::path_key(path, dialect).text();
}

std::string last_component(std::string_view path) {
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
    const auto slash = trimmed.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
    if (last.empty() || last == ".." || trimmed == "/") return std::string(path);
    return std::string(last);
}

std::optional<std::string> parent_text(std::string_view path) {
    std::string_view trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
    if (trimmed.empty() || trimmed == "/") return std::nullopt;
    const auto slash = trimmed.rfind('/');
    if (slash == std::string_view::npos) return std::string();
    if (slash == 0) return std::string("/");
    std::string_view parent = trimmed.substr(0, slash);
    while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
    return std::string(parent);
}

std::string join_name(const std::optional<std::string>& parent, std::string_view name) {
    if (!parent || parent->empty()) return std::string(name);
    if (parent->back() == '/') return *parent + std::string(name);
    return *parent + "/" + std::string(name);
}

}  // namespace tervane::power
