// What the window says back: announcements, notifications, start screens and the crash screen.

import type { FeatureModule } from "../../actions/features";
import { feedbackMessages } from "./messages";

export const feedbackFeature: FeatureModule = {
  id: "feedback",
  messages: feedbackMessages,
};

export { AnnouncerProvider, announce } from "./Announcer";
export { ErrorBoundary } from "./ErrorBoundary";
export { Notifications } from "./Notifications";
export { LoadErrorScreen, LoadingScreen, ProgramMark } from "./StartScreens";
