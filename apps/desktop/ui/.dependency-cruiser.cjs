// The page's module graph: no runtime import cycle, every layer imports only the layers below
// it, and a feature is reached only through its index.ts.
//   0 ipc/ bridge/ i18n/ theme/ ui/ styles/   transport, generated API and records, messages, primitives
//   1 model/                                  pure functions and types
//   2 services/                               back-end workflows; no React, no stores
//   3 stores/                                 store slices
//   4 actions/                                the action registry
//   5 features/ and the folders not yet moved into it
//   6 app/ chrome/
const LAYERS = [
  "^src/(ipc|bridge|i18n|theme|ui|styles)/",
  "^src/model/",
  "^src/services/",
  "^src/stores/",
  "^src/actions/",
  "^src/(features|browser|clipboard|dnd|feedback|keyboard|menus|operations|rename|session|settings|tabs|trash|views|dev|test)/",
  "^src/(app|chrome)/|^src/main\\.tsx$",
];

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
