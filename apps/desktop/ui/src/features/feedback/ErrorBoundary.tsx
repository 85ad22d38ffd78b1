// Catches rendering failures anywhere below it, reports them once and shows the crash screen
// until the page reloads.

import { Component, type ErrorInfo, type ReactNode } from "react";
import { reportUiError } from "../../ipc/reporting";
import { CrashScreen } from "./CrashScreen";

interface State {
  error?: Error;
  componentStack?: string;
}

function asError(thrown: unknown): Error {
  return thrown instanceof Error ? thrown : new Error(String(thrown));
}

export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = {};

  static getDerivedStateFromError(thrown: unknown): State {
    return { error: asError(thrown) };
  }

  componentDidCatch(thrown: unknown, info: ErrorInfo): void {
    const error = asError(thrown);
    const componentStack = info.componentStack ?? undefined;
    this.setState({ componentStack });
    reportUiError("error-boundary", error, error.message, componentStack);
  }

  render(): ReactNode {
    if (this.state.error) return <CrashScreen error={this.state.error} componentStack={this.state.componentStack} />;
    return this.props.children;
  }
}
