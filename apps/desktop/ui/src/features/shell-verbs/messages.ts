// The native verbs' block: messages.

export const shellVerbsMessages = {
  menuExtra: { showMoreOptions: "Show more options" },
  shellMenu: {
    loading: "Loading shell actions\u2026",
    empty: "No additional classic actions for this selection.",
  },
};
