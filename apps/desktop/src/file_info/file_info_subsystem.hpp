#pragma once
// The file-information subsystem: Get Info, file attributes and the desktop.ini folder icon.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kFileInfoSubsystem;

}  // namespace tervane::desktop
