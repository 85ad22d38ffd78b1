#pragma once
// The subsystems of the program, in the order they are installed and their rows listed.

#include <span>

#include "dispatch/subsystem.hpp"

namespace tervane::desktop {

std::span<const Subsystem> installed_subsystems();

}  // namespace tervane::desktop
