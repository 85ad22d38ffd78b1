#pragma once
// What the Linux network body tells the capabilities: whether the desktop's keyring and the
// network's service discovery are on their buses.

namespace tervane::platform {

// org.freedesktop.secrets answers on the session bus (or the bus can start it).
bool linux_keyring_present();
// Avahi answers on the system bus (or the bus can start it).
bool avahi_present();

}  // namespace tervane::platform
