#pragma once
// Writers of JSON: compact text, two-space pretty text, or a document tree (json_tree_writer.hpp).
// Records write themselves once through the Writer interface and get all three forms.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json_fwd.hpp"

namespace tervane::core::json {

class Writer {
public:
    virtual ~Writer() = default;
    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void integer(std::int64_t value) = 0;
    virtual void unsigned_integer(std::uint64_t value) = 0;
    // Non-finite numbers are written as null.
    virtual void number_f32(float value) = 0;
    virtual void number_f64(double value) = 0;
    virtual void string(std::string_view value) = 0;
    virtual void begin_object() = 0;
    virtual void key(std::string_view name) = 0;
    virtual void end_object() = 0;
    virtual void begin_array() = 0;
    virtual void end_array() = 0;
};

enum class TextStyle { compact, pretty };

class TextWriter final : public Writer {
public:
    explicit TextWriter(TextStyle style = TextStyle::compact) : style_(style) {}

    void null() override;
    void boolean(bool value) override;
    void integer(std::int64_t value) override;
    void unsigned_integer(std::uint64_t value) override;
    void number_f32(float value) override;
    void number_f64(double value) override;
    void string(std::string_view value) override;
    void begin_object() override;
    void key(std::string_view name) override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }

private:
    void before_value();
    void open(char bracket);
    void close(char bracket);
    void newline_indent();

    struct Level {
        bool empty = true;
    };
    TextStyle style_;
    std::string out_;
    std::vector<Level> levels_;
    bool after_key_ = false;
};

// Appends a JSON string: quote and backslash escaped, \b \t \n \f \r, other controls as
// \u00xx (lower-case hex), everything else as its UTF-8 bytes. Invalid UTF-8 and U+FDD0 are
// written through the path escape (path_rules.hpp), which the reader undoes.
void append_json_string(std::string& out, std::string_view value);
std::string quote_json_string(std::string_view value);

// Writes any document tree through a writer (objects in the tree's key order).
void write_value(Writer& writer, const Value& value);

}  // namespace tervane::core::json
