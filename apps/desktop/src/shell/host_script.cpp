#include "shell/host_script.hpp"

#include "bridge/page_outbox.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::desktop::shell {
namespace {

// The DOM event that carries one call from the page's world to the relay.
constexpr std::string_view kCallEvent = "tervane-host-call";

// A batch holds, in order, deliveries {callback, payload} for the page's receiver and answers
// {reply, answer: {ok, value}}; a rejection carries the back end's value itself (an error record
// or a plain text), as the page's error handling expects. A receiver that throws does not stop
// the rest of the batch.
constexpr std::string_view kHostScript = R"JS((() => {
  const calls = new Map();
  let nextCall = 1;
  const receive = (entries) => {
    for (const entry of entries) {
      try {
        if (entry.reply === undefined) {
          window.__TERVANE_PAGE__?.deliver(entry.callback, entry.payload);
          continue;
        }
        const call = calls.get(entry.reply);
        if (call === undefined) continue;
        calls.delete(entry.reply);
        if (entry.answer.ok) call.resolve(entry.answer.value);
        else call.reject(entry.answer.value);
      } catch (error) {
        setTimeout(() => { throw error; });
      }
    }
  };
  const host = Object.freeze({
    windowLabel: $LABEL,
    invoke(command, args) {
      return new Promise((resolve, reject) => {
        const id = nextCall++;
        calls.set(id, { resolve, reject });
        const detail = JSON.stringify({ id, command, args });
        window.dispatchEvent(new CustomEvent($CALL_EVENT, { detail }));
      });
    },
  });
  Object.defineProperty(window, "__TERVANE_HOST__", { value: host, enumerable: true });
  Object.defineProperty(window, $RECEIVER, { value: receive });
})();
)JS";

constexpr std::string_view kRelayScript = R"JS((() => {
  const handler = window.webkit.messageHandlers.$HANDLER;
  window.addEventListener($CALL_EVENT, (event) => {
    if (typeof event.detail === "string") handler.postMessage(event.detail);
  });
})();
)JS";

void replace_all(std::string& text, std::string_view slot, std::string_view value) {
    for (auto at = text.find(slot); at != std::string::npos; at = text.find(slot, at + value.size()))
        text.replace(at, slot.size(), value);
}

}  // namespace

std::string host_script(std::string_view window_label) {
    std::string script(kHostScript);
    replace_all(script, "$LABEL", core::json::quote_json_string(window_label));
    replace_all(script, "$CALL_EVENT", core::json::quote_json_string(kCallEvent));
    replace_all(script, "$RECEIVER", core::json::quote_json_string(kPageBatchReceiver));
    return script;
}

std::string relay_script() {
    std::string script(kRelayScript);
    replace_all(script, "$HANDLER", kMessageHandlerName);
    replace_all(script, "$CALL_EVENT", core::json::quote_json_string(kCallEvent));
    return script;
}

}  // namespace tervane::desktop::shell
