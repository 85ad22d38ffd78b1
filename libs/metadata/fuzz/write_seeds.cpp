// Writes the fixtures of the metadata tests as the fuzz targets' seed corpus:
// write_seeds <folder>, one file per fixture.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tervane/metadata/testing/image_fixtures.hpp"

// Builds every seed in memory as a file name with its bytes, then creates the folder and writes
// them out, replacing files of the same name.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_seeds <folder>\n");
        return 2;
    }
    namespace t = tervane::metadata::testing;
    // The UTF-16 text needs its explicit length of 12 to keep the NULs; in it "\0001" is a NUL
    // followed by the digit 1, as an octal escape takes at most three digits.
    const std::vector<std::pair<std::string, std::string>> seeds = {
        {"exif-ii.jpg", t::jpeg_file(16, 8, t::camera_exif(true))},
        {"exif-mm.jpg", t::jpeg_file(8, 16, t::camera_exif(false))},
        {"exif-ii.tiff", t::camera_exif(true)},
        {"a.png", t::png_file(5, 4)},
        {"a.gif", t::gif_file(7, 3)},
        {"a.bmp", t::bmp_file(3, -2)},
        {"a.tif", t::tiff_file(4, 4, false)},
        {"a.webp", t::webp_file(6, 2)},
        {"a.svg", R"(<?xml version="1.0"?><!-- c --><svg stroke-width="1" width="10px" height="20%"/>)"},
        {"a.html", "\n<!DOCTYPE html><html></html>"},
        {"a.txt", std::string("u\0t\0f\0-\0001\0006\0", 12)},
    };
    // Creates missing parents too, and accepts a folder that already exists.
    std::filesystem::create_directories(argv[1]);
    for (const auto& [name, bytes] : seeds)
        std::ofstream(std::filesystem::path(argv[1]) / name, std::ios::binary) << bytes;
    return 0;
}
