#pragma once
// The media, image and PDF tools as the program installs them: their commands work through the
// power tools' file-system seam and power-undo store; the subsystem installs the settings of its
// ffmpeg runs and the image tools' backup folders.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kMediaSubsystem;

}  // namespace tervane::desktop
