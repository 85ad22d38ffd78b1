#pragma once
// What the image layer's units share behind vips.h: the one start of libvips with its loaders
// narrowed to the allowed ones, and an owned libvips object.

#include <string>
#include <utility>

#include "tervane/media/image_codec.hpp"
#include "vips_library.hpp"

namespace tervane::media {

// Starts libvips once: untrusted operations blocked, and of the loaders only JPEG, PNG, WebP,
// TIFF, GIF and HEIF left (ImageMagick, FITS, MAT, the PDF and SVG renderers… stay blocked).
void start_vips();

// An owned libvips object, released with its reference.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_) g_object_unref(object_);
    }
    T* get() const { return object_; }
    T** out() { return &object_; }
    T* release() { return std::exchange(object_, nullptr); }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};
using Image = Ref<VipsImage>;

inline VipsImage* vips_of(const Picture& picture) { return static_cast<VipsImage*>(picture.handle()); }

// libvips' error text since the last call, cleared.
std::string take_vips_error();

}  // namespace tervane::media
