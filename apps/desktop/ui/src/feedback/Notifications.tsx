// The notification region in the bottom-right corner.

import { translate } from "../i18n/translate";
import { useNotificationStore, type Notification, type NotificationTone } from "../stores/notificationStore";

const toneGlyph: Record<NotificationTone, string> = { info: "i", success: "✓", warning: "!", danger: "×" };
const toneColours: Record<NotificationTone, string> = {
  info: "bg-info-soft text-info",
  success: "bg-success-soft text-success",
  warning: "bg-warning-soft text-warning",
  danger: "bg-danger-soft text-danger",
};

function NotificationCard({ notification }: { notification: Notification }) {
  const dismiss = useNotificationStore((state) => state.dismiss);
  const alerting = notification.tone === "danger" || notification.tone === "warning";
  return (
    <div
      role={alerting ? "alert" : "status"}
      data-tone={notification.tone}
      className="tervane-toast flex gap-3 rounded-[var(--radius-lg)] border border-border-subtle bg-elevated p-3 shadow-[var(--shadow-md)]"
    >
      <span
        aria-hidden="true"
        className={`flex h-6 w-6 shrink-0 items-center justify-center rounded-full font-semibold ${toneColours[notification.tone]}`}
      >
        {toneGlyph[notification.tone]}
      </span>
      <div className="min-w-0 flex-1">
        <div className="font-semibold">{notification.title}</div>
        {notification.description && <div className="text-secondary">{notification.description}</div>}
        {notification.detail && (
          <pre className="selectable mt-2 max-h-[5rem] overflow-auto rounded-[var(--radius-sm)] bg-subtle p-2 font-mono text-[length:var(--text-sm)] whitespace-pre-wrap">
            {notification.detail}
          </pre>
        )}
        {notification.actions && (
          <div className="mt-2 flex gap-2">
            {notification.actions.map((action, index) => (
              <button
                key={action.label}
                type="button"
                onClick={action.run}
                className={
                  index === 0
                    ? "rounded-[var(--radius-sm)] bg-accent px-2 py-1 text-on-accent"
                    : "rounded-[var(--radius-sm)] border border-border-strong px-2 py-1"
                }
              >
                {action.label}
              </button>
            ))}
          </div>
        )}
      </div>
      <button
        type="button"
        aria-label={translate("common.dismissNotification")}
        onClick={() => dismiss(notification.id)}
        className="h-6 w-6 shrink-0 rounded-[var(--radius-xs)] text-secondary hover:bg-hover"
      >
        ×
      </button>
    </div>
  );
}

export function Notifications() {
  const notifications = useNotificationStore((state) => state.notifications);
  return (
    <section
      aria-label={translate("common.notifications")}
      aria-live="polite"
      className="fixed right-[0.75rem] bottom-[2.25rem] z-[var(--z-toast)] flex w-[min(400px,calc(100vw-24px))] flex-col gap-2"
    >
      {notifications.map((notification) => (
        <NotificationCard key={notification.id} notification={notification} />
      ))}
    </section>
  );
}
