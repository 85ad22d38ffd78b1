/*
 * Scans /dev/dri for a name starting with renderD; an unreadable directory counts as none, and a
 * device added later goes unnoticed until a restart.
 */
#include "shell/render_node.hpp"

#include <glib.h>

namespace tervane::desktop::shell {

bool has_gpu_render_node() {
    static const bool found = [] {
        GDir* devices = g_dir_open("/dev/dri", 0, nullptr);
        if (devices == nullptr) return false;
        bool any = false;
        while (const gchar* name = g_dir_read_name(devices))
            if (g_str_has_prefix(name, "renderD")) any = true;
        g_dir_close(devices);
        return any;
    }();
    return found;
}

}  // namespace tervane::desktop::shell
