/*
 * Starts libvips once with a narrowed set of loaders and turns its error buffer into plain text.
 */
#include "vips_session.hpp"

#include <mutex>

namespace tervane::media {
namespace {

constexpr const char* kAllowedLoaders[] = {"VipsForeignLoadJpeg", "VipsForeignLoadPng",   "VipsForeignLoadWebp",
                                           "VipsForeignLoadTiff", "VipsForeignLoadNsgif", "VipsForeignLoadHeif"};

}  // namespace

void start_vips() {
    static std::once_flag started;
    std::call_once(started, [] {
        (void)vips().init("tervane");
        vips().block_untrusted_set(TRUE);
        // Blocking a class also blocks the classes derived from it, so the base comes first and
        // the allowed loaders are opened after; in the reverse order they would be blocked again.
        vips().operation_block_set("VipsForeignLoad", TRUE);
        for (const char* loader : kAllowedLoaders) vips().operation_block_set(loader, FALSE);
        // Every image is worked on once; libvips' operation cache would only hold its pixels.
        vips().cache_set_max(0);
    });
}

std::string take_vips_error() {
    std::string text = vips().error_buffer();
    // The text is copied by now, so clearing only keeps old errors out of the next report.
    vips().error_clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? std::string("libvips reported no reason") : text;
}

}  // namespace tervane::media
