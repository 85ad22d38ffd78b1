#include "bridge/window_labels.hpp"

#include "dispatch/window_record.hpp"

namespace tervane::desktop {

bool is_application_window_label(std::string_view label) {
    return label == kMainWindowLabel || label.starts_with(kRuntimeWindowLabelPrefix);
}

}  // namespace tervane::desktop
