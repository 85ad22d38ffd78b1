#include "browsing/window_session.hpp"

#include "tervane/core/json_record_codec.hpp"

// The codecs of the records declared in window_session.hpp, compiled here once.
namespace tervane::core::json {
template struct Codec<desktop::HistoryEntrySession>;
template struct Codec<desktop::TabSession>;
template struct Codec<desktop::SplitSession>;
template struct Codec<desktop::WindowSession>;
}  // namespace tervane::core::json
