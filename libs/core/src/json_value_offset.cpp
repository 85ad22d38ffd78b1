#include <algorithm>
#include <string>
#include <vector>

#include "tervane/core/json_counting_iterator.hpp"
#include "tervane/core/json_located_read.hpp"

namespace tervane::core::json {
namespace {

// Follows the path through a SAX pass, noting where each value on it begins.
class PathFinder final : public nlohmann::json_sax<Value> {
public:
    PathFinder(std::string_view text, std::span<const std::string> path, const std::size_t* consumed)
        : text_(text), path_(path), consumed_(consumed) {}

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool string(string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        frames_.back().name = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    std::size_t offset() const { return offset_; }

private:
    struct Frame {
        bool array = false;
        std::size_t elements = 0;
        std::string name;
        bool on_path = false;  // this container is the value of the path's first `depth` steps
    };

    // Where the value just read ends: the parser may have read past a number into what follows.
    std::size_t last_byte() const {
        std::size_t at = std::min(*consumed_ > 0 ? *consumed_ - 1 : 0, text_.size() > 0 ? text_.size() - 1 : 0);
        while (at > 0 && std::string_view(" \t\r\n,:]}").find(text_[at]) != std::string_view::npos) --at;
        return at;
    }

    // A value was read: is it the next step of the path, below a container on the path?
    void value_begins() {
        const std::size_t at = last_byte();
        if (frames_.empty()) {
            offset_ = at;
            reached_ = 0;
            return;
        }
        Frame& parent = frames_.back();
        const std::string step = parent.array ? std::to_string(parent.elements) : parent.name;
        if (parent.array) ++parent.elements;
        const std::size_t depth = frames_.size();
        next_on_path_ = parent.on_path && reached_ + 1 == depth && depth <= path_.size() && path_[depth - 1] == step;
        if (next_on_path_) {
            offset_ = at;
            reached_ = depth;
        }
    }
    bool scalar() {
        value_begins();
        return reached_ < path_.size() || !next_on_path_;
    }
    bool open(bool array) {
        value_begins();
        const bool on_path = frames_.empty() || next_on_path_;
        if (on_path && reached_ == path_.size()) return false;  // found: nothing further is needed
        frames_.push_back({array, 0, {}, on_path});
        return true;
    }
    bool close() {
        const bool was_on_path = frames_.back().on_path;
        frames_.pop_back();
        // Leaving a container on the path that did not hold the next step: the path ends here.
        return !was_on_path;
    }

    std::string_view text_;
    std::span<const std::string> path_;
    const std::size_t* consumed_;
    std::vector<Frame> frames_;
    std::size_t offset_ = 0;
    std::size_t reached_ = 0;
    bool next_on_path_ = false;
};

}  // namespace

std::size_t value_offset(std::string_view text, std::span<const std::string> path) {
    // A leading byte-order mark was allowed if the text parsed with it.
    const std::size_t skipped = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::string_view body = text.substr(skipped);
    std::size_t consumed = 0;
    PathFinder finder(body, path, &consumed);
    // NOLINTNEXTLINE(bugprone-suspicious-stringview-data-usage): the iterator pair bounds the text
    (void)Value::sax_parse(CountingIterator(body.data(), &consumed),
                           CountingIterator(body.data() + body.size(), &consumed), &finder,
                           nlohmann::json::input_format_t::json, false, false);
    return skipped + finder.offset();
}

}  // namespace tervane::core::json
