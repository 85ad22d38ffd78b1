#include "linux_desktop.hpp"
#include "session_bus.hpp"

namespace tervane::platform {
namespace {

// The portal answers at once when it runs; a starting one must not hold a window's focus
// handling for long, and the next read asks again.
constexpr int kPortalTimeoutMs = 1000;
constexpr BusCall kPortalRead{"org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                              "org.freedesktop.portal.Settings", "Read", kPortalTimeoutMs};
constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";

// Read wraps the value in one variant, and portals before ReadOne wrapped it twice.
VariantPtr unwrap(VariantPtr value) {
    while (value && g_variant_is_of_type(value.get(), G_VARIANT_TYPE_VARIANT))
        value.reset(g_variant_get_variant(value.get()));
    return value;
}

class PortalSettings {
public:
    // Null when the key has no value of that type; after a failed transport, asks no more.
    VariantPtr read(const char* key, const GVariantType* type) {
        if (!reachable_) return nullptr;
        BusReply reply = call_session_bus(kPortalRead, g_variant_new("(ss)", kAppearanceNamespace, key),
                                          G_VARIANT_TYPE("(v)"));
        if (!reply.reached()) {
            reachable_ = false;
            return nullptr;
        }
        if (!reply.value) return nullptr;
        VariantPtr value = unwrap(VariantPtr(g_variant_get_child_value(reply.value.get(), 0)));
        if (!value || !g_variant_is_of_type(value.get(), type)) return nullptr;
        return value;
    }

    std::optional<std::uint32_t> read_u32(const char* key) {
        VariantPtr value = read(key, G_VARIANT_TYPE_UINT32);
        if (!value) return std::nullopt;
        return g_variant_get_uint32(value.get());
    }

private:
    bool reachable_ = true;
};

}  // namespace

PortalAppearance read_portal_appearance() {
    PortalSettings settings;
    PortalAppearance out;
    out.color_scheme = settings.read_u32("color-scheme");
    out.contrast = settings.read_u32("contrast");
    if (VariantPtr accent = settings.read("accent-color", G_VARIANT_TYPE("(ddd)"))) {
        PortalAppearance::Rgb rgb;
        g_variant_get(accent.get(), "(ddd)", &rgb.red, &rgb.green, &rgb.blue);
        out.accent_color = rgb;
    }
    return out;
}

}  // namespace tervane::platform
