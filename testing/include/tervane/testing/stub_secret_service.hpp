#pragma once
// A Secret Service stand-in for keyring tests: org.freedesktop.secrets on a private session bus
// with one collection (also the default alias), plain sessions only, and the items it holds,
// each with its attributes and secret. The including test links GIO.

#include <map>
#include <mutex>
#include <string>

#include "tervane/testing/stub_bus_tree.hpp"

namespace tervane::test_support {

inline constexpr const char* kSecretServiceXml = R"xml(<node>
  <interface name="org.freedesktop.Secret.Service">
    <method name="OpenSession"><arg type="s" direction="in"/><arg type="v" direction="in"/>
      <arg type="v" direction="out"/><arg type="o" direction="out"/></method>
    <method name="SearchItems"><arg type="a{ss}" direction="in"/>
      <arg type="ao" direction="out"/><arg type="ao" direction="out"/></method>
    <method name="GetSecrets"><arg type="ao" direction="in"/><arg type="o" direction="in"/>
      <arg type="a{o(oayays)}" direction="out"/></method>
    <method name="Unlock"><arg type="ao" direction="in"/>
      <arg type="ao" direction="out"/><arg type="o" direction="out"/></method>
    <method name="ReadAlias"><arg type="s" direction="in"/><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.Secret.Collection">
    <method name="CreateItem"><arg type="a{sv}" direction="in"/><arg type="(oayays)" direction="in"/>
      <arg type="b" direction="in"/><arg type="o" direction="out"/><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.Secret.Item">
    <method name="Delete"><arg type="o" direction="out"/></method>
  </interface>
  <interface name="org.freedesktop.Secret.Session">
    <method name="Close"/>
  </interface>
</node>)xml";

class StubSecretService {
public:
    struct Item {
        std::map<std::string, std::string> attributes;
        std::string secret;
    };

    explicit StubSecretService(const std::string& address)
        : tree_(address, "org.freedesktop.secrets",
                {"/org/freedesktop/secrets", "/org/freedesktop/secrets/aliases", "/org/freedesktop/secrets/collection",
                 "/org/freedesktop/secrets/collection/login", "/org/freedesktop/secrets/session"},
                kSecretServiceXml,
                [this](const StubBusTree::Call& call, GVariant* parameters) { return answer(call, parameters); }) {}

    // An item stored by someone else.
    void add(Item item) {
        std::lock_guard lock(mutex_);
        items_.emplace(next_path(), std::move(item));
    }
    std::map<std::string, Item> items() const {
        std::lock_guard lock(mutex_);
        return items_;
    }
    std::vector<std::string> methods() const { return tree_.methods(); }

private:
    static constexpr const char* kSession = "/org/freedesktop/secrets/session/s1";

    std::string next_path() { return "/org/freedesktop/secrets/collection/login/" + std::to_string(++last_); }

    static std::map<std::string, std::string> attributes_of(GVariant* dictionary) {
        std::map<std::string, std::string> out;
        GVariantIter iter;
        g_variant_iter_init(&iter, dictionary);
        const gchar* key = nullptr;
        const gchar* value = nullptr;
        while (g_variant_iter_next(&iter, "{&s&s}", &key, &value)) out.emplace(key, value);
        return out;
    }
    static bool matches(const Item& item, const std::map<std::string, std::string>& wanted) {
        for (const auto& [key, value] : wanted) {
            const auto found = item.attributes.find(key);
            if (found == item.attributes.end() || found->second != value) return false;
        }
        return true;
    }
    static GVariant* paths(const std::vector<std::string>& list) {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("ao"));
        for (const std::string& path : list) g_variant_builder_add(&builder, "o", path.c_str());
        return g_variant_builder_end(&builder);
    }

    StubBusTree::Reply answer(const StubBusTree::Call& call, GVariant* parameters) {
        std::lock_guard lock(mutex_);
        const std::string& method = call.method;
        if (method == "OpenSession") {
            const gchar* algorithm = nullptr;
            g_variant_get_child(parameters, 0, "&s", &algorithm);
            if (std::string_view(algorithm) != "plain")
                return {nullptr, "org.freedesktop.DBus.Error.NotSupported", "plain sessions only"};
            return {g_variant_new("(vo)", g_variant_new_string(""), kSession)};
        }
        if (method == "SearchItems") {
            GVariant* wanted = g_variant_get_child_value(parameters, 0);
            const auto attributes = attributes_of(wanted);
            g_variant_unref(wanted);
            std::vector<std::string> found;
            for (const auto& [path, item] : items_)
                if (matches(item, attributes)) found.push_back(path);
            return {g_variant_new("(@ao@ao)", paths(found), paths({}))};
        }
        if (method == "GetSecrets") {
            GVariantBuilder builder;
            g_variant_builder_init(&builder, G_VARIANT_TYPE("a{o(oayays)}"));
            GVariantIter* asked = nullptr;
            g_variant_get_child(parameters, 0, "ao", &asked);
            const gchar* path = nullptr;
            while (g_variant_iter_next(asked, "&o", &path)) {
                const auto item = items_.find(path);
                if (item == items_.end()) continue;
                const std::string& secret = item->second.secret;
                g_variant_builder_add(
                    &builder, "{o(o@ay@ays)}", path, kSession, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, secret.data(), secret.size(), 1), "text/plain");
            }
            g_variant_iter_free(asked);
            return {g_variant_new("(@a{o(oayays)})", g_variant_builder_end(&builder))};
        }
        if (method == "Unlock") {
            GVariant* asked = g_variant_get_child_value(parameters, 0);
            return {g_variant_new("(@ao@o)", asked, g_variant_new_object_path("/"))};
        }
        if (method == "ReadAlias") return {g_variant_new("(o)", "/org/freedesktop/secrets/collection/login")};
        if (method == "CreateItem") {
            GVariant* properties = g_variant_get_child_value(parameters, 0);
            GVariant* attributes = g_variant_lookup_value(properties, "org.freedesktop.Secret.Item.Attributes",
                                                          G_VARIANT_TYPE("a{ss}"));
            Item item{attributes ? attributes_of(attributes) : std::map<std::string, std::string>{}, {}};
            if (attributes) g_variant_unref(attributes);
            g_variant_unref(properties);
            GVariant* secret = g_variant_get_child_value(parameters, 1);
            GVariant* value = g_variant_get_child_value(secret, 2);
            gsize size = 0;
            const auto* bytes = static_cast<const char*>(g_variant_get_fixed_array(value, &size, 1));
            item.secret.assign(bytes, size);
            g_variant_unref(value);
            g_variant_unref(secret);
            gboolean replace = FALSE;
            g_variant_get_child(parameters, 2, "b", &replace);
            std::string path;
            for (const auto& [held, existing] : items_)
                if (replace && existing.attributes == item.attributes) path = held;
            if (path.empty()) path = next_path();
            items_.insert_or_assign(path, std::move(item));
            return {g_variant_new("(oo)", path.c_str(), "/")};
        }
        if (method == "Delete") {
            items_.erase(call.object);
            return {g_variant_new("(o)", "/")};
        }
        if (method == "Close") return {g_variant_new("()")};
        return {nullptr, "org.freedesktop.DBus.Error.UnknownMethod", method};
    }

    mutable std::mutex mutex_;
    std::map<std::string, Item> items_;
    int last_ = 0;
    StubBusTree tree_;  // last: its thread answers from the members above
};

}  // namespace tervane::test_support
