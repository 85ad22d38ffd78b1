/*
 * Feeds each fuzz input to the archive indexer as a ZIP.
 */
#include "fuzz_index_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tervane::archive::fuzz::index_bytes(data, size, tervane::archive::ArchiveFormat::zip, "a.zip");
    return 0;
}
