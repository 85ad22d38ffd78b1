// A per-request channel: the host sends numbered messages, possibly out of order and before
// the command's own answer; the channel hands them over in index order.

import { registerCallback, unregisterCallback } from "../bridge/host";

const CHANNEL_ARG_PREFIX = "__CHANNEL__:";

type ChannelPayload = { index: number; message: unknown } | { index: number; end: true };

function rethrowLater(error: unknown): void {
  // A failing handler must not stop delivery; the global error handler reports it.
  setTimeout(() => {
    throw error;
  }, 0);
}

export class Channel<T> {
  readonly id: number;
  private nextIndex = 0;
  private readonly early = new Map<number, T>();
  private endIndex: number | undefined;

  constructor(private readonly onMessage: (message: T) => void) {
    this.id = registerCallback((payload) => this.receive(payload as ChannelPayload));
  }

  toJSON(): string {
    return `${CHANNEL_ARG_PREFIX}${this.id}`;
  }

  private receive(payload: ChannelPayload): void {
    if ("end" in payload) {
      this.endIndex = payload.index;
    } else if (payload.index === this.nextIndex) {
      this.hand(payload.message as T);
      while (this.early.has(this.nextIndex)) {
        const message = this.early.get(this.nextIndex) as T;
        this.early.delete(this.nextIndex);
        this.hand(message);
      }
    } else if (payload.index > this.nextIndex) {
      this.early.set(payload.index, payload.message as T);
    }
    if (this.endIndex !== undefined && this.endIndex === this.nextIndex) unregisterCallback(this.id);
  }

  private hand(message: T): void {
    this.nextIndex += 1;
    try {
      this.onMessage(message);
    } catch (error) {
      rethrowLater(error);
    }
  }
}
