// The page's module graph: no runtime import cycle, every layer imports only the layers below
// it, and a feature is reached only through its index.ts.
//   0 ipc/ bridge/ i18n/ theme/ ui/ styles/   transport, generated API and records, messages, primitives
//   1 model/                                  pure functions and types
//   2 services/                               back-end workflows; no React, no stores
//   3 stores/ providers/ nearby/              store slices
//   4 actions/                                the action registry
//   5 features/, views/ (the folder views), dev/ (the development harness)
//   6 app/ chrome/
const LAYERS = [
  "^src/(ipc|bridge|i18n|theme|ui|styles)/",
  "^src/model/",
  "^src/services/",
  "^src/(stores|providers|nearby)/",
  "^src/actions/",
  "^src/(features|views|dev|test)/",
  "^src/(app|chrome)/|^src/main\\.tsx$",
];

// The stores (zustand slices) and the browser store's slice modules, which are one store with it.
const STORE = "(^src/stores/(?!testFolders)[^/]+|Store|^src/stores/browser/[^/]+)\\.ts$";
const BROWSER_STORE = "^src/stores/(browserStore|browser/[^/]+)\\.ts$";

const upward = LAYERS.slice(0, -1).map((from, index) => ({
  name: `layer-${index}-imports-upward`,
  comment: "a layer imports only the layers below it",
  severity: "error",
  from: { path: from, pathNot: "\\.test\\.tsx?$" },
  to: { path: LAYERS.slice(index + 1).join("|") },
}));

module.exports = {
  forbidden: [
    {
      name: "no-runtime-cycle",
      severity: "error",
      from: {},
      to: { circular: true, viaOnly: { dependencyTypesNot: ["type-only"] } },
    },
    ...upward,
    {
      name: "store-imports-another-store",
      comment: "a store never imports another store's hook: cross-store work goes through actions or services",
      severity: "error",
      from: { path: STORE, pathNot: BROWSER_STORE },
      to: { path: STORE, dependencyTypesNot: ["type-only"] },
    },
    {
      name: "browser-store-imports-another-store",
      comment: "the browser store and its slice modules are one store; any other is reached through actions or services",
      severity: "error",
      from: { path: BROWSER_STORE },
      to: { path: STORE, pathNot: BROWSER_STORE, dependencyTypesNot: ["type-only"] },
    },
    {
      name: "feature-through-index",
      comment: "another module reaches a feature only through its index.ts",
      severity: "error",
      from: { path: "^src/", pathNot: "^src/features/([^/]+)/" },
      to: { path: "^src/features/[^/]+/", pathNot: "^src/features/[^/]+/index\\.ts$" },
    },
    {
      name: "feature-to-feature-through-index",
      severity: "error",
      from: { path: "^src/features/([^/]+)/" },
      to: { path: "^src/features/[^/]+/", pathNot: ["^src/features/$1/", "^src/features/[^/]+/index\\.ts$"] },
    },
  ],
  options: {
    doNotFollow: { path: "node_modules" },
    tsPreCompilationDeps: true,
    tsConfig: { fileName: "tsconfig.json" },
    exclude: { path: "^src/ipc/generated/|\\.test\\.tsx?$|^src/test/" },
  },
};
