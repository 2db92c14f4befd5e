#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nox {

// A picture as rows of 8-bit red, green, blue and alpha, top row first.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
};

// Reads a PNG file's bytes: 8-bit greyscale, RGB, palette, grey with alpha
// or RGBA, not interlaced (what the program's own pictures are). nullopt
// for anything else or a damaged file.
std::optional<RgbaImage> DecodePng(std::string_view file);

// Writes a picture as an RGB PNG (alpha dropped) whose image data are
// stored, not compressed: screenshots are small and written once.
std::string EncodePng(const RgbaImage& image);

}  // namespace nox
