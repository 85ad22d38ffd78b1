/*
 * Turns a registered "Open With" command line into a program and its arguments for one file. The
 * command is split into words first and the placeholders are filled afterwards, so a file name
 * with spaces or quotes cannot break into several arguments. No shell takes part.
 */
#include "tervane/platform/open_command.hpp"

#include <vector>

#include "tervane/core/unicode_text.hpp"

namespace tervane::platform {
namespace {

// The length of the UTF-8 sequence at `at` and its code point; a stray byte counts as one.
std::pair<std::size_t, char32_t> next_code_point(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80           ? 1
                               : (lead >> 5) == 0x6  ? 2
                               : (lead >> 4) == 0xE  ? 3
                               : (lead >> 3) == 0x1E ? 4
                                                     : 1;
    // A sequence cut off by the end of the text is also taken as single bytes, which keeps the
    // reads below inside the text.
    if (length == 1 || at + length > text.size()) return {1, lead};
    // The mask keeps the payload bits of the first byte. For "é", bytes C3 A9, it is 0x1F and
    // leaves 3; 3 × 64 + 0x29 is 233, U+00E9.
    char32_t point = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return {length, point};
}

std::vector<std::string> split_words(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    for (std::size_t at = 0; at < command.size();) {
        const auto [length, point] = next_code_point(command, at);
        // Quotes switch the mode and are not kept, and they do not end a word: a"b c"d is the one
        // word "ab cd". An empty pair of quotes gives no word.
        if (point == U'"') {
            quoted = !quoted;
        } else if (!quoted && core::is_unicode_white_space(point)) {
            if (!word.empty()) words.push_back(std::move(word));
            // A moved-from string has no promised content, so it is emptied before the next word.
            word.clear();
        } else {
            word.append(command.substr(at, length));
        }
        at += length;
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The word with its placeholders filled, or none when it holds another "%".
std::optional<std::string> fill_placeholders(std::string_view word, std::string_view file) {
    std::string out;
    for (std::size_t at = 0; at < word.size(); ++at) {
        if (word[at] != '%') {
            out.push_back(word[at]);
            continue;
        }
        // A percent sign with nothing after it makes the whole word invalid, like an unknown code.
        if (at + 1 == word.size()) return std::nullopt;
        const char code = word[++at];
        if (code == '%')
            out.push_back('%');
        else if (code == '1' || code == 'L' || code == 'l' || code == 'U' || code == 'u')
            out.append(file);
        else
            return std::nullopt;
    }
    return out;
}

}  // namespace

core::Result<ProgramLaunch> expand_open_command(std::string_view command, std::string_view file) {
    std::vector<std::string> words = split_words(command);
    if (words.empty())
        return core::fail(core::with_location(
            core::new_tervane_error(core::ErrorCode::Internal, "The registered Open With command is empty."), file));
    // The first word is the program and is taken as written, without filling placeholders.
    ProgramLaunch out{words.front(), {}, std::nullopt};
    for (std::size_t i = 1; i < words.size(); ++i)
        if (auto filled = fill_placeholders(words[i], file); filled && !filled->empty())
            out.arguments.push_back(std::move(*filled));
    return out;
}

}  // namespace tervane::platform
