#include "plugins/sample_plugins.hpp"

namespace tervane::desktop {

// Written out by the installer and never over an existing file. Each manifest declares one
// contribution run by Node.js on the selected file.
const std::string_view kSamplePluginSet = R"json([
  {
    "path": "sample.hello/action.mjs",
    "content": "// Sample Tervane plugin action (API v1).\nimport { statSync } from \"node:fs\";\nimport { basename } from \"node:path\";\n\nconst target = process.argv[2];\nif (!target) {\n  console.error(\"No path was provided.\");\n  process.exit(2);\n}\nconst info = statSync(target);\nconst permissions = (process.env.TERVANE_PLUGIN_PERMISSIONS ?? \"\").split(\",\").filter((p) => p.length > 0);\nconsole.log(\n  JSON.stringify({\n    plugin: process.env.TERVANE_PLUGIN_ID ?? \"unknown\",\n    permissions,\n    name: basename(target),\n    kind: info.isDirectory() ? \"folder\" : \"file\",\n    bytes: info.size,\n  }),\n);\n"
  },
  {
    "path": "sample.hello/plugin.json",
    "content": "{\n  \"apiVersion\": 1,\n  \"id\": \"sample.hello\",\n  \"name\": \"Sample: File Info Echo\",\n  \"version\": \"1.0.0\",\n  \"description\": \"Sample plugin that prints the name, size and declared permissions for selected items using Node.js. Read-only and safe to try.\",\n  \"author\": \"Tervane\",\n  \"permissions\": [\n    \"filesystem:read\"\n  ],\n  \"enabled\": true,\n  \"actions\": [\n    {\n      \"id\": \"echo-info\",\n      \"name\": \"Sample: Echo File Info\",\n      \"description\": \"Prints a JSON summary for each selected item.\",\n      \"runtime\": \"node\",\n      \"entry\": \"action.mjs\",\n      \"args\": [\n        \"{path}\"\n      ],\n      \"confirm\": true,\n      \"readOnly\": true\n    }\n  ],\n  \"previewProviders\": [],\n  \"columnProviders\": [],\n  \"archiveProviders\": []\n}\n"
  },
  {
    "path": "sample.notes-preview/plugin.json",
    "content": "{\n  \"apiVersion\": 1,\n  \"id\": \"sample.notes-preview\",\n  \"name\": \"Sample: .tervanenote Preview\",\n  \"version\": \"1.0.0\",\n  \"description\": \"Sample preview provider for .tervanenote note files. Returns a JSON preview payload describing the first lines of the note.\",\n  \"author\": \"Tervane\",\n  \"permissions\": [\n    \"filesystem:read\"\n  ],\n  \"enabled\": true,\n  \"actions\": [],\n  \"previewProviders\": [\n    {\n      \"id\": \"notes\",\n      \"name\": \"Note preview\",\n      \"extensions\": [\n        \".tervanenote\"\n      ],\n      \"runtime\": \"node\",\n      \"entry\": \"preview.mjs\",\n      \"args\": [\n        \"{path}\"\n      ]\n    }\n  ],\n  \"columnProviders\": [],\n  \"archiveProviders\": []\n}\n"
  },
  {
    "path": "sample.notes-preview/preview.mjs",
    "content": "// Sample Tervane preview provider (API v1).\nimport { readFileSync } from \"node:fs\";\nimport { basename } from \"node:path\";\n\nconst target = process.argv[2];\nif (!target) {\n  console.error(\"No path was provided.\");\n  process.exit(2);\n}\nconst lines = readFileSync(target, \"utf8\").split(/\\r?\\n/);\nconsole.log(\n  JSON.stringify({\n    type: \"tervanenote\",\n    fileName: basename(target),\n    lineCount: lines.length,\n    preview: lines.slice(0, 12).join(\"\\n\"),\n  }),\n);\n"
  }
])json";

}  // namespace tervane::desktop
