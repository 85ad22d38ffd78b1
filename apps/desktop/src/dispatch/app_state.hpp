#pragma once
// The application state that every command's context holds is the one the start-up builds.

#include "state/app_state.hpp"
