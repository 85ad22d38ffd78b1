// Lint for the page: typescript-eslint's recommended rules and React's hook rules (the compiler's
// rules included), every one an error so that a finding fails the build rather than scrolling by.

import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

const hookRules = {
  ...Object.fromEntries(Object.keys(reactHooks.configs["recommended-latest"].rules).map((rule) => [rule, "error"])),
  // Reports only that the compiler would leave a component using TanStack Virtual (the views'
  // virtualizer) unmemoized; the page is not built with the compiler, so that is no fault.
  "react-hooks/incompatible-library": "off",
};

export default tseslint.config(
  { ignores: ["dist/", "node_modules/", "src/ipc/generated/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  // Destructuring a key away next to a rest element is how a record drops a field.
  { rules: { "@typescript-eslint/no-unused-vars": ["error", { ignoreRestSiblings: true }] } },
  {
    files: ["src/**/*.{ts,tsx}"],
    languageOptions: { globals: globals.browser },
    plugins: { "react-hooks": reactHooks },
    rules: hookRules,
  },
  {
    files: ["e2e/**/*.mjs", "*.{js,cjs,ts}"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
);
