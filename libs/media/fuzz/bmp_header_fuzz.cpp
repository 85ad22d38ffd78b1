// BMP files before the desktop's reader sees them: the header read here, the limits and the
// file's completeness checked. The reader is reached only with the size the header declares,
// within the pixel bound and the decode budget; the harness's reader makes the pixels itself.

#include <cstddef>
#include <cstdint>
#include <string>

#include "tervane/media/image_codec.hpp"
#include "tervane/testing/fuzz_input.hpp"

namespace {
constexpr std::uint64_t kHarnessPixels = 1'000'000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tervane;
    const std::string_view bytes = testing::fuzz_text(data, size);
    const auto declared = media::read_image_size(bytes, media::ImageFormat::bmp);
    const media::ForeignCodec reader{
        .decode = [&](std::string_view, media::ImageSize asked) -> core::Expected<core::PixelRows, std::string> {
            testing::fuzz_require(declared && asked.width == declared->width && asked.height == declared->height,
                                  "the reader gets the header's size");
            const std::uint64_t pixels = std::uint64_t(asked.width) * asked.height;
            testing::fuzz_require(pixels > 0 && pixels <= media::kMaxImagePixels, "within the pixel bound");
            testing::fuzz_require(pixels * 3 <= media::kImageDecodeBudget, "within the decode budget");
            if (pixels > kHarnessPixels) return core::unexpected(std::string("too large for the harness"));
            return core::PixelRows{asked.width, asked.height, 3, std::string(pixels * 3, '\x7f')};
        },
        .encode = {}};
    const auto picture = media::decode_image(bytes, media::ImageFormat::bmp, reader);
    if (picture) testing::fuzz_require(declared && picture->width() == declared->width, "decoded at its header's size");
    return 0;
}
