/*
 * Turns a comma-separated directive text into a list and answers from it whether an event passes.
 * Parsing is all or nothing: one bad piece rejects the whole text, and from_setting then uses the
 * fallback filter. The list keeps the order of the text, which enabled relies on to settle ties.
 */
#include "logging/log_level_filter.hpp"

#include <array>
#include <utility>

#include "tervane/core/unicode_text.hpp"

namespace tervane::desktop {
namespace {

using core::LogLevel;

struct LevelName {
    std::string_view name;
    std::optional<LogLevel> most;
};

constexpr std::array<LevelName, 6> kLevelNames = {{
    {"off", std::nullopt},
    {"error", LogLevel::error},
    {"warn", LogLevel::warn},
    {"info", LogLevel::info},
    {"debug", LogLevel::debug},
    {"trace", LogLevel::trace},
}};

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Outer nullopt: not a level name.
std::optional<std::optional<LogLevel>> parse_level(std::string_view text) {
    // For "off" the result is an outer optional that holds an empty inner one, so callers must
    // test the outer one to tell it from an unknown name.
    for (const auto& level : kLevelNames)
        if (core::equals_ascii_ignore_case(text, level.name)) return level.most;
    return std::nullopt;
}

// A directive without a target covers every target; "a::b" covers the target a::b and every module below it (a::b::c),
// not a::bc.
bool covers(std::string_view directive_target, std::string_view target) {
    if (directive_target.empty()) return true;
    if (!target.starts_with(directive_target)) return false;
    return target.size() == directive_target.size() || target.substr(directive_target.size()).starts_with("::");
}

// The comparison needs LogLevel to be ordered from error, the lowest, to trace. With most at info,
// warn passes and debug does not.
bool passes(const std::optional<LogLevel>& most, LogLevel level) { return most && level <= *most; }

}  // namespace

std::optional<LogLevelFilter> LogLevelFilter::parse(std::string_view directives) {
    LogLevelFilter filter;
    while (true) {
        const auto comma = directives.find(',');
        const std::string_view piece = trim(directives.substr(0, comma));
        // Empty pieces are skipped, so "info,,a=debug," gives two directives.
        if (!piece.empty()) {
            const auto equals = piece.find('=');
            const std::string_view target = equals == std::string_view::npos ? "" : trim(piece.substr(0, equals));
            const std::string_view level_text = equals == std::string_view::npos ? piece
                                                                                 : trim(piece.substr(equals + 1));
            // "=debug" is rejected here, because an empty target stored in the list would cover
            // every target.
            if (equals != std::string_view::npos && target.empty()) return std::nullopt;
            auto level = parse_level(level_text);
            if (!level) return std::nullopt;
            filter.directives_.push_back({std::string(target), *level});
        }
        if (comma == std::string_view::npos) break;
        directives.remove_prefix(comma + 1);
    }
    if (filter.directives_.empty()) return std::nullopt;
    return filter;
}

LogLevelFilter LogLevelFilter::from_setting(std::string_view text) {
    if (auto filter = parse(text)) return std::move(*filter);
    return *parse(kFallbackLogFilter);  // NOLINT(bugprone-unchecked-optional-access): a constant that parses
}

bool LogLevelFilter::enabled(LogLevel level, std::string_view target) const {
    // The directive naming the longest covering target decides; among equals the last one.
    const Directive* chosen = nullptr;
    for (const auto& directive : directives_) {
        if (!covers(directive.target, target)) continue;
        // With "info,a::b=debug", the target a::b::c is covered by both, and the length 4 beats 0,
        // so debug decides. The >= lets a later directive win a tie: "info,debug" passes debug.
        if (!chosen || directive.target.size() >= chosen->target.size()) chosen = &directive;
    }
    return chosen && passes(chosen->most, level);
}

// Target names are left out, so true is no final verdict: "off,a=debug" gives true for debug, yet
// enabled still refuses it for a target b.
bool LogLevelFilter::may_enable(LogLevel level) const {
    for (const auto& directive : directives_)
        if (passes(directive.most, level)) return true;
    return false;
}

}  // namespace tervane::desktop
