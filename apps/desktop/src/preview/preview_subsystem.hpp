#pragma once
// The preview subsystem as the program installs it: the preview commands, and the sources
// their documents are built with.

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

extern const Subsystem kPreviewSubsystem;

}  // namespace tervane::desktop
