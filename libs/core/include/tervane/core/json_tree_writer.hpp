#pragma once
// The writer that builds a document tree, and a record's tree form.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tervane/core/json.hpp"
#include "tervane/core/json_codec.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::core::json {

class TreeWriter final : public Writer {
public:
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

    Value take() { return std::move(root_); }
    // The innermost object or array still open, or null at the top level.
    const Value* open_container() const { return stack_.empty() ? nullptr : stack_.back(); }
    std::size_t depth() const { return stack_.size(); }

private:
    Value* place(Value value);

    Value root_;
    std::vector<Value*> stack_;
    std::string pending_key_;
};

template <class T>
Value to_value(const T& value) {
    TreeWriter writer;
    Codec<T>::write(writer, value);
    return writer.take();
}

}  // namespace tervane::core::json
