// The annotated image's data as it arrives from the page: strict Base64, then the signature and
// the header limits of the image inside. A decode never answers more bytes than four symbols
// give three of, and an image it accepts stays within the pixel bound.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tervane/media/image_codec.hpp"
#include "tervane/media/image_tools.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace {
constexpr std::uint64_t kHarnessPixels = 4'000'000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane;
    const std::string_view text = testing::fuzz_text(data, size);
    const auto bytes = media::decode_base64_strict(text);
    if (bytes) {
        testing::fuzz_require(text.size() % 4 == 0, "only whole groups decode");
        testing::fuzz_require(bytes->size() <= text.size() / 4 * 3 && bytes->size() + 2 >= text.size() / 4 * 3,
                              "three bytes a group, less the padding");
    }
    // The raw input is an image candidate too, so the fuzzer reaches the loaders directly.
    const std::string_view candidate = bytes ? std::string_view(*bytes) : text;
    const auto format = media::recognise_image_format(candidate);
    if (!format) return 0;
    // The codec's decode budget is above the harness's memory limit: only images whose header is
    // small are decoded, so a large allocation the header did not announce still shows.
    const auto declared = media::read_image_size(candidate, *format);
    if (!declared || std::uint64_t(declared->width) * declared->height > kHarnessPixels) return 0;
    const auto picture = media::decode_image(candidate, *format);
    if (picture)
        testing::fuzz_require(std::uint64_t(picture->width()) * picture->height() <= media::kMaxImagePixels,
                              "decoded within the pixel bound");
    return 0;
}
