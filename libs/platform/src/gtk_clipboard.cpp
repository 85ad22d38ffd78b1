/*
 * Offers file lists on the GTK clipboard in several formats at once and reads them back. A write
 * renders all formats into one Offered, which GTK holds and hands to provide on each paste and to
 * release when the content is replaced. A read is a chain of callbacks that share one Reading: the
 * targets on offer come first, then the contents of each known one, and the result goes to the
 * caller's function. Both directions depend on the same order of targets.
 */
#include "gtk_library.hpp"

#include <array>
#include <string>

#include "tervane/platform/clipboard_formats.hpp"
#include "tervane/platform/system_clipboard.hpp"

namespace tervane::platform {
namespace {

// The file-list targets in the order they are read; text targets follow them when writing.
enum Target : guint { tervane_target, gnome_target, kde_target, uri_target, text_target };
// The position here is also the Target value, the index into Offered::contents and on_offer, and
// the slot in take_contents; a new format has to be added at the same place in each.
constexpr std::array<std::string_view, 4> kFileTargets = {kTervaneFiles, kGnomeCopiedFiles, kKdeCutSelection, kUriList};

class GtkSystemClipboard;

struct Offered {
    std::array<std::string, 4> contents;  // by Target
    std::string text;
    // Lets release reach the writer, which may be destroyed while GTK still holds this content.
    GtkSystemClipboard* writer;  // null once the writer is gone
};

// Renders every format up front, so a later paste needs neither the payload nor the writer. The
// caller owns the result until GTK accepts it.
Offered* offered_contents(const ClipboardPayload& payload, GtkSystemClipboard* writer) {
    return new Offered{
        {tervane_files(payload), gnome_copied_files(payload), kde_cut_selection(payload.cut), uri_list(payload)},
        plain_text_paths(payload),
        writer};
}

// Called by GTK for each paste; `info` is the number the target was registered with in write.
void provide(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
    const auto* offered = static_cast<const Offered*>(data);
    if (info == text_target) {
        // GTK converts the text to whichever text target was asked for, so a single number serves
        // them all.
        gtk().gtk_selection_data_set_text(selection, offered->text.c_str(), static_cast<gint>(offered->text.size()));
        return;
    }
    const std::string& bytes = offered->contents.at(info);
    // The 8 is the unit size in bits, meaning the data is plain bytes.
    gtk().gtk_selection_data_set(selection, gtk().gtk_selection_data_get_target(selection), 8,
                                 reinterpret_cast<const guchar*>(bytes.data()), static_cast<gint>(bytes.size()));
}

void release(GtkClipboard*, gpointer data);

// One read: the offered targets, then each file-list target on offer, one after the other.
struct Reading {
    GtkClipboard* clipboard;
    std::function<void(ClipboardPayload)> done;
    std::array<bool, 4> on_offer{};
    ClipboardOffer offer;
    std::size_t next = 0;
};

void read_next(Reading* reading);

void take_contents(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
    auto* reading = static_cast<Reading*>(data);
    // A negative length means the owner did not deliver this target; its slot stays empty, while
    // zero bytes are stored as an empty string.
    const gint length = selection ? gtk().gtk_selection_data_get_length(selection) : -1;
    if (length >= 0) {
        std::string bytes(reinterpret_cast<const char*>(gtk().gtk_selection_data_get_data(selection)),
                          static_cast<std::size_t>(length));
        std::optional<std::string>* slots[] = {&reading->offer.tervane_files, &reading->offer.gnome_copied_files,
                                               &reading->offer.kde_cut_selection, &reading->offer.uri_list};
        *slots[reading->next] = std::move(bytes);
    }
    // Moves on after a failed target as well, otherwise read_next would ask for the same one again
    // without end.
    ++reading->next;
    read_next(reading);
}

// Requests one target and returns; take_contents continues from there. With only positions 1 and 3
// on offer, next goes from 0 to 1, is raised to 2 after the reply, skips to 3, and at 4 the read
// is finished.
void read_next(Reading* reading) {
    while (reading->next < kFileTargets.size() && !reading->on_offer[reading->next]) ++reading->next;
    if (reading->next < kFileTargets.size()) {
        const std::string name(kFileTargets[reading->next]);
        gtk().gtk_clipboard_request_contents(reading->clipboard, gtk().gdk_atom_intern(name.c_str(), FALSE),
                                             take_contents, reading);
        return;
    }
    // Takes ownership back from the callback chain, so the Reading is freed after `done` has run.
    const std::unique_ptr<Reading> finished(reading);
    finished->done(read_clipboard_offer(finished->offer));
}

void take_targets(GtkClipboard*, GdkAtom* atoms, gint count, gpointer data) {
    auto* reading = static_cast<Reading*>(data);
    // With no targets the loop does not run, and read_next goes straight to `done` with an empty
    // offer.
    for (gint i = 0; i < count; ++i) {
        gchar* name = gtk().gdk_atom_name(atoms[i]);
        for (std::size_t t = 0; t < kFileTargets.size(); ++t) {
            if (kFileTargets[t] == name) reading->on_offer[t] = true;
        }
        g_free(name);
    }
    read_next(reading);
}

class GtkSystemClipboard final : public SystemClipboard {
public:
    explicit GtkSystemClipboard(GtkClipboard* clipboard) : clipboard_(clipboard) {}
    ~GtkSystemClipboard() override {
        if (current_ == nullptr) return;
        // Cleared before storing because GTK may release the content after this object is gone,
        // and release would then call into it.
        current_->writer = nullptr;
        gtk().gtk_clipboard_store(clipboard_);
    }
    GtkSystemClipboard(const GtkSystemClipboard&) = delete;
    GtkSystemClipboard& operator=(const GtkSystemClipboard&) = delete;

    core::Result<void> write(const ClipboardPayload& payload) override {
        GtkTargetList* list = gtk().gtk_target_list_new(nullptr, 0);
        for (std::size_t t = 0; t < kFileTargets.size(); ++t) {
            const std::string name(kFileTargets[t]);
            // The index goes along as `info`, which provide uses to pick the contents.
            gtk().gtk_target_list_add(list, gtk().gdk_atom_intern(name.c_str(), FALSE), 0, static_cast<guint>(t));
        }
        gtk().gtk_target_list_add_text_targets(list, text_target);
        gint count = 0;
        GtkTargetEntry* targets = gtk().gtk_target_table_new_from_list(list, &count);
        Offered* offered = offered_contents(payload, this);
        const gboolean taken = gtk().gtk_clipboard_set_with_data(clipboard_, targets, static_cast<guint>(count),
                                                                 provide, release, offered);
        if (taken) {
            // GTK releases the previous content during the call above, which clears current_, so
            // the new content is recorded only afterwards.
            current_ = offered;
            // A clipboard manager keeps every target once this program ends.
            gtk().gtk_clipboard_set_can_store(clipboard_, nullptr, 0);
        } else {
            // When GTK refuses, it does not call release, so the content is still ours to delete.
            delete offered;
        }
        gtk().gtk_target_table_free(targets, count);
        gtk().gtk_target_list_unref(list);
        if (!taken) return core::fail(core::ErrorCode::Internal, "The system clipboard could not be written.");
        return {};
    }

    // Returns at once; `done` runs later from the main loop. The Reading holds the GTK clipboard
    // and not this object, so a read under way does not depend on the writer.
    void read(std::function<void(ClipboardPayload)> done) override {
        gtk().gtk_clipboard_request_targets(clipboard_, take_targets,
                                            new Reading{clipboard_, std::move(done), {}, {}, 0});
    }

    // Another owner took the clipboard, or this content was replaced.
    void released(const Offered* offered) {
        // The comparison keeps a late release of older content from clearing the record of a newer
        // one.
        if (current_ == offered) current_ = nullptr;
    }

private:
    GtkClipboard* clipboard_;
    Offered* current_ = nullptr;  // what this program offers now
};

void release(GtkClipboard*, gpointer data) {
    auto* offered = static_cast<Offered*>(data);
    // The writer forgets the content before it is deleted, so current_ does not point to freed
    // memory.
    if (offered->writer != nullptr) offered->writer->released(offered);
    delete offered;
}

}  // namespace

std::unique_ptr<SystemClipboard> open_gtk_clipboard() {
    GdkDisplay* display = gtk().gdk_display_get_default();
    if (display == nullptr) return nullptr;
    return std::make_unique<GtkSystemClipboard>(gtk().gtk_clipboard_get_for_display(display, GDK_SELECTION_CLIPBOARD));
}

}  // namespace tervane::platform
