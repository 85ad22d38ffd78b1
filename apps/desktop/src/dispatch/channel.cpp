#include "dispatch/channel.hpp"

#include <charconv>
#include <mutex>

namespace tervane::desktop {

struct Channel::State {
    std::shared_ptr<ChannelSink> sink;
    std::uint32_t id;
    std::mutex mutex;  // keeps index order and delivery order the same
    std::uint64_t next_index = 0;

    ~State() {
        // No exception may leave a destructor: a failing host loses the end marker only.
        try {
            sink->deliver({id, next_index, std::nullopt});
        } catch (...) {  // NOLINT(bugprone-empty-catch): as said above, the end marker is all that is lost
        }
    }
};

Channel::Channel(std::shared_ptr<ChannelSink> sink, std::uint32_t id)
    : state_(std::make_shared<State>(std::move(sink), id)) {}

std::uint32_t Channel::id() const { return state_->id; }

void Channel::send_json(std::string compact_json) {
    std::lock_guard lock(state_->mutex);
    state_->sink->deliver({state_->id, state_->next_index, std::move(compact_json)});
    ++state_->next_index;
}

}  // namespace tervane::desktop

namespace tervane::core::json {

ReadResult<desktop::ChannelReference> Codec<desktop::ChannelReference>::read(const Value& value) {
    constexpr std::string_view expecting = "a channel reference \"__CHANNEL__:<id>\"";
    if (!value.is_string()) return unexpected(invalid_type(value, expecting));
    const std::string_view text = value.get_ref<const std::string&>();
    if (!text.starts_with(desktop::kChannelReferencePrefix)) return unexpected(invalid_value(value, expecting));
    const std::string_view digits = text.substr(desktop::kChannelReferencePrefix.size());
    std::uint32_t id = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        return unexpected(invalid_value(value, expecting));
    return desktop::ChannelReference{id};
}

void Codec<desktop::ChannelReference>::write(Writer& writer, const desktop::ChannelReference& reference) {
    writer.string(std::string(desktop::kChannelReferencePrefix) + std::to_string(reference.id));
}

}  // namespace tervane::core::json
