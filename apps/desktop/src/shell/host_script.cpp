#include "shell/host_script.hpp"

#include "tervane/core/json_writer.hpp"

namespace tervane::desktop::shell {
namespace {

// The reply is the answer envelope {"ok", "value"}; a rejection carries the back end's
// value itself (an error record or a plain text), as the page's error handling expects.
constexpr std::string_view kScriptBeforeLabel = R"JS((() => {
  const handler = window.webkit.messageHandlers.tervane;
  const host = Object.freeze({
    windowLabel: )JS";

constexpr std::string_view kScriptAfterLabel = R"JS(,
    invoke(command, args) {
      return handler.postMessage(JSON.stringify({ command, args })).then((text) => {
        const answer = JSON.parse(text);
        if (answer.ok) return answer.value;
        throw answer.value;
      });
    },
  });
  Object.defineProperty(window, "__TERVANE_HOST__", { value: host, enumerable: true });
})();
)JS";

}  // namespace

std::string host_script(std::string_view window_label) {
    std::string script(kScriptBeforeLabel);
    script += core::json::quote_json_string(window_label);
    script += kScriptAfterLabel;
    return script;
}

}  // namespace tervane::desktop::shell
