#pragma once
// GIF frames against the logical screen. libvips' GIF reader sizes its buffers from where the
// frames say they lie, not from the screen the header gives, so a frame declared far outside a
// small screen would make it allocate hundreds of megabytes before the header limits could help.

#include <string_view>

namespace tervane::media {

// Whether every image descriptor of the GIF lies inside its logical screen; false for data whose
// blocks cannot be walked.
bool gif_frames_within_screen(std::string_view bytes);

}  // namespace tervane::media
