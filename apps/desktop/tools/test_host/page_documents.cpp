/*
 * Builds the texts that the server sends for a page: its policy, its index document and the host
 * script. The functions keep no state and work from their arguments and the constants here, so
 * they can be called in any order. The address must already hold its final port, though, because
 * the policy and the script embed origins made from it.
 */
#include "test_host/page_documents.hpp"

#include "tervane/assets/content_security_policy.hpp"
#include "tervane/core/json_writer.hpp"

namespace tervane::desktop::test_host {
namespace {

// Matched exactly as written, so a page that closes its head with "</HEAD>" counts as having none.
constexpr std::string_view kHeadEndTag = "</head>";

// Placeholders of the script template, each replaced by a JSON string.
constexpr std::string_view kCommandOriginSlot = "$COMMAND_ORIGIN";
constexpr std::string_view kSocketUrlSlot = "$SOCKET_URL";
constexpr std::string_view kLabelSlot = "$WINDOW_LABEL";

// Calls wait for the page number, which the socket sends first; a call that cannot reach the
// host rejects with a text, as a call that never reached a handler does.
constexpr std::string_view kHostScriptTemplate = R"js((() => {
  "use strict";
  const commandOrigin = $COMMAND_ORIGIN;
  const socket = new WebSocket($SOCKET_URL);
  let pageNumber;
  const page = new Promise((resolve, reject) => {
    socket.addEventListener("message", (event) => {
      const message = JSON.parse(event.data);
      if (pageNumber === undefined) {
        pageNumber = message.page;
        resolve(pageNumber);
      } else {
        window.__TERVANE_PAGE__?.deliver(message.callback, message.payload);
      }
    });
    socket.addEventListener("close", () => reject("the test host closed the page's socket"));
  });
  page.catch(() => undefined);

  async function invoke(command, args) {
    const number = await page;
    let response;
    try {
      response = await fetch(`${commandOrigin}/pages/${number}/invoke`, {
        method: "POST",
        body: JSON.stringify({ command, args }),
      });
    } catch (error) {
      throw `the test host could not be reached: ${error}`;
    }
    if (!response.ok) throw `the test host refused the call: ${response.status} ${await response.text()}`;
    const answer = await response.json();
    if (answer.ok) return answer.value;
    throw answer.value;
  }

  Object.defineProperty(window, "__TERVANE_HOST__", {
    value: Object.freeze({ windowLabel: $WINDOW_LABEL, invoke }),
    enumerable: true,
  });
})();
)js";

// Replaces the first occurrence alone, which is enough because the template holds each slot once;
// a slot that is not found leaves the text as it was. The JSON quoting adds the quotation marks,
// so the template has none around its slots: the label main turns "windowLabel: $WINDOW_LABEL"
// into "windowLabel: "main"".
void replace_slot(std::string& text, std::string_view slot, std::string_view value) {
    const auto at = text.find(slot);
    if (at != std::string::npos) text.replace(at, slot.size(), core::json::quote_json_string(value));
}

}  // namespace

std::string page_policy(const HostAddress& address) {
    return assets::extend_policy_directive(assets::kContentSecurityPolicy, "connect-src",
                                           address.command_origin() + " " + address.socket_origin());
}

core::Result<std::string> index_with_host_script(std::string_view index_html) {
    const auto head_end = index_html.find(kHeadEndTag);
    if (head_end == std::string_view::npos)
        return core::fail(core::ErrorCode::Internal, "The index page has no </head>.");
    std::string page(index_html);
    // Inserting at the tag's own position puts the script just before it, after everything the
    // head already holds.
    page.insert(head_end, "<script src=\"" + std::string(kHostScriptPath) + "\"></script>");
    return page;
}

std::string host_script(const HostAddress& address, std::string_view label) {
    std::string script(kHostScriptTemplate);
    replace_slot(script, kCommandOriginSlot, address.command_origin());
    replace_slot(script, kSocketUrlSlot, address.socket_url());
    // The label goes in last, so text in it that looks like another slot is not replaced in turn.
    replace_slot(script, kLabelSlot, label);
    return script;
}

}  // namespace tervane::desktop::test_host
