// RAR through libarchive, as it is read where no 7-Zip with a RAR codec is found.
#include "fuzz_index_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const tervane::core::MapEnvironment no_seven_zip = [] {
        tervane::core::MapEnvironment environment;
        environment.set("PATH", "/nonexistent");
        return environment;
    }();
    tervane::archive::fuzz::index_bytes(data, size, tervane::archive::ArchiveFormat::rar, "a.rar", no_seven_zip);
    return 0;
}
