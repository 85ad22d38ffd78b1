/*
 * Installs a process-wide GLib log writer that turns each structured record into one event of the
 * program's log, taking level, domain and text from the record.
 */
#include "shell/glib_log_bridge.hpp"

#include <mutex>
#include <string>

#include <glib.h>

#include "tervane/core/log.hpp"

namespace tervane::desktop::shell {
namespace {

core::LogLevel program_level(GLogLevelFlags level) {
    // The value is a set of bits that can carry flags besides the level, so bits are tested, the
    // most severe first, rather than compared.
    if (level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL)) return core::LogLevel::error;
    if (level & G_LOG_LEVEL_WARNING) return core::LogLevel::warn;
    if (level & (G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO)) return core::LogLevel::info;
    return core::LogLevel::debug;
}

GLogWriterOutput write_to_program_log(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
    std::string domain = "glib";
    std::string message;
    for (gsize i = 0; i < count; ++i) {
        const std::string_view key = fields[i].key;
        // A length of -1 marks a NUL-terminated text.
        const auto* text = static_cast<const char*>(fields[i].value);
        if (!text) continue;
        // A text with a given length need not end in NUL, so exactly that many bytes are copied.
        const std::string value = fields[i].length < 0 ? std::string(text) : std::string(text, fields[i].length);
        if (key == "MESSAGE")
            message = value;
        else if (key == "GLIB_DOMAIN")
            domain = value;
    }
    // A record without a GLIB_DOMAIN field is logged under "glib".
    core::log_event(program_level(level), domain, message);
    return G_LOG_WRITER_HANDLED;
}

}  // namespace

void route_glib_log_to_program_log() {
    // GLib aborts when its writer is set twice in one process.
    static std::once_flag once;
    std::call_once(once, [] { g_log_set_writer_func(write_to_program_log, nullptr, nullptr); });
}

}  // namespace tervane::desktop::shell
