#pragma once
// The udisks2 service on the system bus: its objects as plain records, and its methods called
// with a time limit each. The service is never bypassed: no mount(8), umount(8) or shell.

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include <optional>
#include <string>

#include "session_bus.hpp"
#include "tervane/platform/drive_rules.hpp"

namespace tervane::platform {

inline constexpr const char* kUdisksService = "org.freedesktop.UDisks2";
inline constexpr const char* kUdisksFilesystem = "org.freedesktop.UDisks2.Filesystem";
inline constexpr const char* kUdisksDrive = "org.freedesktop.UDisks2.Drive";
inline constexpr const char* kUdisksLoop = "org.freedesktop.UDisks2.Loop";

// Listing waits this long for the service; an action (a flush to a slow stick) longer.
inline constexpr int kUdisksListLimitMs = 5000;
inline constexpr int kUdisksActionLimitMs = 60000;

// The objects of the service's object manager; none when the service does not answer within
// the limit.
std::optional<UdisksObjects> read_udisks_objects(int timeout_ms);

// The records of a GetManagedObjects answer (a{oa{sa{sv}}}); values of other types are taken
// as absent.
UdisksObjects decode_udisks_objects(GVariant* managed);

// True when the service runs or the bus would start it.
bool udisks_service_present(int timeout_ms);

// One method of one object; `arguments` is sunk.
BusReply call_udisks(const char* object_path, const char* interface, const char* method, GVariant* arguments,
                     const GVariantType* reply_type, GUnixFDList* fds = nullptr, int timeout_ms = kUdisksActionLimitMs);

}  // namespace tervane::platform
