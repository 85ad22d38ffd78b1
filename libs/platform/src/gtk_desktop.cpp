/*
 * Reads the theme and font names from GTK's settings and changes two things about a window: its
 * dark preference and its urgency hint. The font setting is reduced to its family, and a missing
 * or empty value is reported as absent.
 */
#include "gtk_library.hpp"

#include "linux_desktop.hpp"

namespace tervane::platform {
namespace {

// Takes ownership of the string and frees it on every path; null and empty both become no value.
std::optional<std::string> take_string(gchar* text) {
    if (text == nullptr) return std::nullopt;
    std::string out(text);
    g_free(text);
    if (out.empty()) return std::nullopt;
    return out;
}

std::optional<std::string> font_family(const std::optional<std::string>& font_name) {
    if (!font_name) return std::nullopt;
    PangoFontDescription* description = gtk().pango_font_description_from_string(font_name->c_str());
    const char* family = gtk().pango_font_description_get_family(description);
    std::optional<std::string> out;
    // The family belongs to the description, so it is copied before that is freed. "Sans Bold 11"
    // gives "Sans".
    if (family != nullptr && *family != '\0') out = family;
    gtk().pango_font_description_free(description);
    return out;
}

}  // namespace

GtkAppearance read_gtk_appearance(const core::Environment& environment) {
    GtkAppearance out;
    // GTK_THEME overrides the theme setting, and it applies even when there are no settings to
    // read.
    if (auto forced = environment.get("GTK_THEME"); forced && !forced->empty()) out.theme_name = forced;
    // Only GTK's own settings: the dark preference is left alone because sync_window_theme
    // writes it, and reading it back would keep the page dark for good.
    GtkSettings* settings = gtk().gtk_settings_get_default();
    if (settings == nullptr) return out;
    gchar* theme = nullptr;
    gchar* font = nullptr;
    g_object_get(settings, "gtk-theme-name", &theme, "gtk-font-name", &font, nullptr);
    // Taken even when GTK_THEME has already decided the name, because the string from g_object_get
    // has to be freed.
    auto theme_name = take_string(theme);
    if (!out.theme_name) out.theme_name = std::move(theme_name);
    out.font_family = font_family(take_string(font));
    return out;
}

void prefer_dark_theme(WindowHandle window, bool dark) {
    GtkSettings* settings = gtk().gtk_settings_get_for_screen(
        gtk().gtk_window_get_screen(static_cast<GtkWindow*>(window.native)));
    // The preference belongs to the screen's settings, so it affects all of this program's windows
    // there and not just the given one.
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

// True means the window was already active and no hint was set; false means the hint is now on.
bool request_window_attention(WindowHandle window) {
    GtkWindow* native = static_cast<GtkWindow*>(window.native);
    if (gtk().gtk_window_is_active(native)) return true;
    gtk().gtk_window_set_urgency_hint(native, TRUE);
    return false;
}

}  // namespace tervane::platform
