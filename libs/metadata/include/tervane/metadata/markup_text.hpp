#pragma once
// The plain text of HTML or XML: what document extraction indexes of a markup part.

#include <string>
#include <string_view>

namespace tervane::metadata {

// Every tag becomes a blank, comments go, the content of CDATA sections stays, the entities
// &amp; &lt; &gt; &quot; &apos; &#39; &nbsp; and decimal character references are decoded, runs of
// white space become one blank and the ends are trimmed. Never fails.
std::string markup_to_text(std::string_view markup);

}  // namespace tervane::metadata
