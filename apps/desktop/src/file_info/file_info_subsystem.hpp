#pragma once
// The file-information subsystem: file attributes and the desktop.ini folder icon. Its handlers
// take no services.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kFileInfoSubsystem;

}  // namespace tervane::desktop
