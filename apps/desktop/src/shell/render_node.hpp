#pragma once

namespace tervane::desktop::shell {

// Whether the machine has a GPU render node (/dev/dri/renderD*); without one every OpenGL or EGL
// context is drawn in software. Read once.
bool has_gpu_render_node();

}  // namespace tervane::desktop::shell
