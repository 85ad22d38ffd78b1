// The notification region in the bottom-right corner.

import { translate } from "../../i18n/translate";
import { useNotificationStore, type Notification } from "../../stores/notificationStore";
import { Button } from "../../ui/Button";
import { cn } from "../../ui/cn";
import { Icon } from "../../ui/Icon";
import { IconButton } from "../../ui/IconButton";
import { toneIcon, toneRole, toneWell } from "../../ui/tones";

function NotificationCard({ notification }: { notification: Notification }) {
  const dismiss = useNotificationStore((state) => state.dismiss);
  return (
    <div
      role={toneRole(notification.tone)}
      data-tone={notification.tone}
      className="animate-toast-in flex items-start gap-3 rounded-lg border border-border-subtle bg-elevated p-3 shadow-(--shadow-md)"
    >
      <span className={cn("flex size-7 shrink-0 items-center justify-center rounded-full", toneWell[notification.tone])}>
        <Icon name={toneIcon[notification.tone]} />
      </span>
      <div className="min-w-0 flex-1 pt-0.5">
        <div className="font-semibold text-primary">{notification.title}</div>
        {notification.description && <div className="text-md break-words text-secondary">{notification.description}</div>}
        {notification.detail && (
          <pre className="selectable mt-2 max-h-20 overflow-auto rounded-sm bg-subtle px-2 py-1.5 font-mono text-sm whitespace-pre-wrap text-secondary">
            {notification.detail}
          </pre>
        )}
        {notification.actions && (
          <div className="mt-2 flex flex-wrap gap-2">
            {notification.actions.map((action, index) => (
              <Button key={action.label} size="sm" variant={index === 0 ? "primary" : "secondary"} onClick={action.run}>
                {action.label}
              </Button>
            ))}
          </div>
        )}
      </div>
      <IconButton icon="close" size="sm" label={translate("common.dismissNotification")} onClick={() => dismiss(notification.id)} className="-mt-0.5 -mr-1" />
    </div>
  );
}

export function Notifications() {
  const notifications = useNotificationStore((state) => state.notifications);
  return (
    <section
      aria-label={translate("common.notifications")}
      aria-live="polite"
      className="pointer-events-none fixed right-3 bottom-9 z-(--z-toast) flex w-[min(400px,calc(100vw-24px))] flex-col gap-2 *:pointer-events-auto"
    >
      {notifications.map((notification) => (
        <NotificationCard key={notification.id} notification={notification} />
      ))}
    </section>
  );
}
