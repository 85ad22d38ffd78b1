// A scripted host for tests: commands answer from handlers set by the test, events and channel
// messages are pushed by the test, and every call is recorded.

import type { TervaneHost } from "./host";

type MockHandler = (args: Record<string, unknown>) => unknown;

interface RecordedCall {
  command: string;
  args: Record<string, unknown>;
}

interface EventListener {
  event: string;
  target: string | null;
  handler: number;
}

const CHANNEL_PREFIX = "__CHANNEL__:";

export class MockHost implements TervaneHost {
  readonly calls: RecordedCall[] = [];
  private readonly handlers = new Map<string, MockHandler>();
  private readonly listeners = new Map<number, EventListener>();
  private nextEventId = 1;

  constructor(readonly windowLabel = "main") {
    this.on("plugin:event|listen", (args) => {
      const id = this.nextEventId++;
      this.listeners.set(id, {
        event: String(args.event),
        target: (args.target as string | null) ?? null,
        handler: Number(args.handler),
      });
      return id;
    });
    this.on("plugin:event|unlisten", (args) => {
      this.listeners.delete(Number(args.eventId));
      return null;
    });
  }

  /** Answers `command` with the handler's value; a thrown value becomes the rejection. */
  on(command: string, handler: MockHandler): this {
    this.handlers.set(command, handler);
    return this;
  }

  /** Answers `command` by rejecting with `failure` (an error record or a text). */
  fail(command: string, failure: unknown): this {
    return this.on(command, () => {
      throw failure;
    });
  }

  async invoke(command: string, args: Record<string, unknown>): Promise<unknown> {
    this.calls.push({ command, args });
    const handler = this.handlers.get(command);
    if (!handler) throw `unknown command ${command}`;
    return handler(args);
  }

  callsOf(command: string): RecordedCall[] {
    return this.calls.filter((call) => call.command === command);
  }

  listenerCount(event: string): number {
    return [...this.listeners.values()].filter((l) => l.event === event).length;
  }

  /** Delivers an event to every listener of it, as the host does after an emit. */
  emit(event: string, payload: unknown): void {
    for (const [id, listener] of this.listeners) {
      if (listener.event === event) {
        window.__TERVANE_PAGE__?.deliver(listener.handler, { event, id, payload });
      }
    }
  }

  /** Sends message number `index` on the channel that a call received as `channelArg`. */
  sendChannelMessage(channelArg: unknown, index: number, message: unknown): void {
    window.__TERVANE_PAGE__?.deliver(channelId(channelArg), { index, message });
  }

  /** Sends the end marker, which follows the last message (`index` = number of messages). */
  endChannel(channelArg: unknown, index: number): void {
    window.__TERVANE_PAGE__?.deliver(channelId(channelArg), { index, end: true });
  }

  install(): this {
    window.__TERVANE_HOST__ = this;
    return this;
  }

  static uninstall(): void {
    delete window.__TERVANE_HOST__;
  }
}

function channelId(channelArg: unknown): number {
  const text = String(channelArg);
  if (!text.startsWith(CHANNEL_PREFIX)) throw new Error(`not a channel argument: ${text}`);
  return Number(text.slice(CHANNEL_PREFIX.length));
}
